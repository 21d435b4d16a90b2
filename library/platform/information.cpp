/*
 * Builds the program's description of itself from its kind and the running program's name, and
 * keeps each of the four texts in a heap string of its own. The getters read these strings back.
 * Done gives all four back before the base part's Done runs.
 */
#include "information.h"

#include "dos_services.h"

namespace velkore {

TInformation::TInformation(const ShortText& kind) : TObject(ShortText()) {
  ShortText file = ProgramBaseName();
  ShortText own_kind = kind;
  if (own_kind.Empty()) {
    own_kind = "UNKNOWN";
    file = ShortText();
  }
  if (own_kind == ShortText("SLUMBER")) {
    file.Append(".SCR");
  } else if (own_kind == ShortText("PROGRAM")) {
    file = ProgramFileName();
  }
  // The base name is the text before the first dot of the file name, and it is empty when there is
  // no dot, as in the "UNKNOWN" case where the file name is empty. For example, "DEMO.SCR" gives
  // dot 5 and base name "DEMO".
  const int dot = PosFrom(ShortText("."), file, 1);
  base_name_ = NewHeapString(dot > 0 ? file.Sub(1, dot - 1) : ShortText());
  kind_ = NewHeapString(own_kind);
  title_ = NewHeapString(DefaultTitle());
  file_name_ = NewHeapString(file);
}

TInformation::~TInformation() {
  TearDown();
}

ShortText TInformation::ClassName(const ShortText& query) const {
  return ClassNameOf<TObject>(*this, "TInformation", query);
}

// The strings are disposed in reverse order of their creation, and only then does the base part
// finish.
void TInformation::Done() {
  DisposeHeapString(file_name_);
  DisposeHeapString(title_);
  DisposeHeapString(kind_);
  DisposeHeapString(base_name_);
  TObject::Done();
}

ShortText TInformation::DefaultTitle() const {
  return ProgramBaseName();
}
ShortText TInformation::HomeDir() const {
  return DirWithSlash(ProgramDir());
}
ShortText TInformation::GetKind() const {
  return HeapStringValue(kind_);
}
ShortText TInformation::GetBaseName() const {
  return HeapStringValue(base_name_);
}
void TInformation::SetBaseName(const ShortText& s) {
  base_name_ = NewHeapString(s);
}
ShortText TInformation::GetTitle() const {
  return HeapStringValue(title_);
}
void TInformation::SetTitle(const ShortText& s) {
  title_ = NewHeapString(s);
}
ShortText TInformation::GetFileName() const {
  return HeapStringValue(file_name_);
}
void TInformation::SetFileName(const ShortText& s) {
  file_name_ = NewHeapString(s);
}

}  // namespace velkore
