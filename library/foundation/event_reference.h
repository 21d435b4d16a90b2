// A reference as an event carries it: 32 bits, the size of a far pointer on the PC. The
// host's pointers are wider, so objects handed to the event layer are numbered (0 is
// null); an object keeps its number until it is done (TObject::Done lets it go), and a
// number is not given again while numbers remain, so an event that outlives its object
// finds nothing rather than whatever took the object's place in memory.
#pragma once

#include <cstdint>

namespace velkore {

std::uint32_t ToEventReference(const void* object);
// The object numbered so; null for 0, an unknown number or one let go.
void* FromEventReference(std::uint32_t reference);
// Lets the object's number go; nothing when it has none.
void ReleaseEventReference(const void* object);

}  // namespace velkore
