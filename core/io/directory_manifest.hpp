// The record that a directory written as one carries of its own content:
// the directory it was written for, and each file's name, size and hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/expected.hpp"

namespace pcb {

// The name of the record in the directory it describes.  It ends in none of
// the endings of the files such a directory holds, so that no file written
// there can take its name.
inline constexpr std::string_view ManifestName = ".pcb-manifest";

// The most bytes a record is read up to; a larger one is not a record.
inline constexpr std::size_t MaxManifestBytes = 4 << 20;

// One file of the content.
struct ManifestFile {
  std::string Name;
  std::uint64_t Size = 0;  // known once the file is written (Complete)
  std::string Hash;        // ContentHash, once the file is written
};

struct DirectoryManifest {
  // The name of the directory the content was written for, without its
  // path; what an interrupted replacement left beside it is known by it.
  std::string Directory;
  // Every file written, each with its size and hash; until then the record
  // names the files that are to be written.
  bool Complete = false;
  std::vector<ManifestFile> Files;
  // Where the old content was put while this one took its place, when the
  // file system could not exchange the two in one step: a name beside the
  // directory, or empty.
  std::string Aside;

  // The file of that name, or null.
  const ManifestFile* Find(std::string_view name) const;
};

// The record as its file holds it: a first line that names the form, then
// "directory NAME", then for each file "file SIZE HASH NAME" (complete) or
// "planned NAME" (being written), "aside NAME" where there is one, and
// "complete" last once complete.  In the names "%", controls, space and DEL
// are written as "%XX".
std::string ManifestText(const DirectoryManifest& manifest);

// The record of that text; a fault (the line and what is wrong with it)
// when it is not one of this form, as is a text that is not whole.
Expected<DirectoryManifest> ParseManifest(std::string_view text);

}  // namespace pcb
