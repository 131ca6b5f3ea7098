#pragma once
// The save archive: every resource of the save set (except the game file,
// which the game state writes beside it) as one file of zlib-compressed
// entries after the signature "SAV V1.0".

// Writes the archive (roots resolved). The new archive goes to a temporary
// file that replaces the old one only once it was written and flushed
// completely, so a failed save never destroys the previous one. False when
// the file cannot be created or written, or an entry fails to compress.
bool WriteSaveArchive(const char* szPath);

// Reads the archive back into the resource table: each entry becomes the
// data of its resource (created when absent), tagged with the save set. The
// caller drops the previous save set first. False for a missing file, a
// wrong signature (nothing changed), a damaged entry or one that does not
// decompress (entries before it stay installed), or an entry whose name is
// not a plain resource name (a separator, "..", a drive prefix: refused with
// a log line and skipped; the other entries are installed).
bool ReadSaveArchive(const char* szPath);
