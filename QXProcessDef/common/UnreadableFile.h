#pragma once
// Why a file a user named cannot be read, said with its path before any
// reader takes it: a parser told of a missing file only says it cannot open
// an entity of no name, at line 0.
#include <cstdint>
#include <string>

namespace qx {

// "<path>: not a regular file", or "<path>: <the system's reason>" when it
// cannot be opened for reading (missing, not permitted); empty when it can.
std::string UnreadableFileReason(const std::string& path);

// "<path>: the file holds <n> bytes, more than the <most> bytes <kind> may
// hold" for a file larger than a reader takes; empty for one it takes, and
// when its size cannot be told (the read then says why).
std::string OversizedFileReason(const std::string& path, std::uintmax_t most, const char* kind);

// A reader's words for a file it could not open, then on a line of its own
// why (or the path alone, when the file opens by now).
std::string CannotOpenMessage(const char* words, const std::string& path);

// After a reader refused a file the person chose to read: when the file
// cannot be opened at all (not there, not readable, no regular file), the
// command did not do what it was asked, and the host hears so (the reader's
// box has said why); true then. A file that opens and is refused for what
// it holds is the reader's to say.
bool NoteChosenFileUnopened(const std::string& path);

// The same for every reader, whatever calls it: a read that ran out of
// memory (outOfMemory) did not do what it was asked either, and the host
// hears so; the reader's box has said "out of memory". True when the host
// was told.
bool NoteChosenFileUnread(const std::string& path, bool outOfMemory);

}  // namespace qx
