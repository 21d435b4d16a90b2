// A gzip file's content, inflated (by zlib) as it is read, so that a compressed log of
// any size shows at once and takes no more memory than its lines. Members one after
// another are one content, as gzip makes them of "cat a.gz b.gz"; a damaged or cut
// stream ends the text where it breaks, and so does anything after the last member. A
// file that is no gzip stream at all is shown as it is.
#pragma once

#include <memory>

#include "text_source.h"

namespace velkore::glidevue {

std::unique_ptr<TextSource> Gunzipped(std::unique_ptr<TextSource> compressed);

}  // namespace velkore::glidevue
