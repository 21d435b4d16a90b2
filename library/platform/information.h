// TInformation: what a program knows about itself: the kind of program it runs as, its
// base name, the title it is shown under and its file name as that kind sees it. Every
// screen saver holds one of kind "SLUMBER"; the windowed application one of "PROGRAM".
#pragma once

#include "object.h"
#include "short_text.h"

namespace velkore {

class TInformation : public TObject {
 public:
  // Kind "" becomes "UNKNOWN" with no file name; "SLUMBER" gives the program's base name
  // with ".SCR", "PROGRAM" its file name with the extension, any other kind the base
  // name alone. The title starts as DefaultTitle. (The constructor runs before any
  // descendant exists, so a descendant that wants another title sets it with SetTitle.)
  explicit TInformation(const ShortText& kind);
  ~TInformation() override;

  // Slots 1 to 3.
  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  // Slots 4 to 12.
  virtual ShortText DefaultTitle() const;
  virtual ShortText HomeDir() const;
  virtual ShortText GetKind() const;
  virtual ShortText GetBaseName() const;
  virtual void SetBaseName(const ShortText& s);
  virtual ShortText GetTitle() const;
  virtual void SetTitle(const ShortText& s);
  virtual ShortText GetFileName() const;
  virtual void SetFileName(const ShortText& s);

 private:
  HeapString base_name_;
  HeapString kind_;
  HeapString title_;
  HeapString file_name_;
};

}  // namespace velkore
