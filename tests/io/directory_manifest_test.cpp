// The record of a directory's files as text: written and read back whole,
// names of any bytes a directory allows; every text that is not wholly of
// the form refused.
#include "io/directory_manifest.hpp"

#include <gtest/gtest.h>

#include "io/content_hash.hpp"

namespace pcb {
namespace {

// A well-formed hash of 64 lower-case hex digits, used in every valid file line below; the refusal
// cases cut or overwrite its first digits to spoil it.
const std::string Hash = ContentHash("x");

TEST(ContentHash, IsTheSha256OfTheBytes) {
  // The digests are written out in full, so unlike Hash they do not follow ContentHash if its
  // algorithm or digit case changes.
  EXPECT_EQ(ContentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ContentHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(DirectoryManifest, IsWrittenAndReadBackWhole) {
  DirectoryManifest manifest;
  // The space must be escaped because spaces part the fields, and "%" because it opens an escape:
  // "plan 100%" becomes "plan%20100%25".
  manifest.Directory = "plan 100%";
  manifest.Complete = true;
  // A size of 0 is valid. In the second name the tab and newline become %09 and %0A, while the
  // UTF-8 bytes of the third stay as they are.
  manifest.Files = {
      {"B-1.job", 12, Hash}, {"my\tboard\n-plan.svg", 0, Hash}, {"Плата.bmp", 7, Hash}};
  manifest.Aside = ".pcb-Ab12Cd";
  const std::string text = ManifestText(manifest);
  EXPECT_EQ(text,
            "pcb-route-planner manifest 1\n"
            "directory plan%20100%25\n"
            "file 12 " +
                Hash +
                " B-1.job\n"
                "file 0 " +
                Hash +
                " my%09board%0A-plan.svg\n"
                "file 7 " +
                Hash +
                " Плата.bmp\n"
                "aside .pcb-Ab12Cd\n"
                "complete\n");
  const Expected<DirectoryManifest> read = ParseManifest(text);
  ASSERT_TRUE(read) << read.Messages().front();
  EXPECT_EQ(read->Directory, manifest.Directory);
  EXPECT_TRUE(read->Complete);
  EXPECT_EQ(read->Aside, manifest.Aside);
  ASSERT_EQ(read->Files.size(), 3u);
  EXPECT_EQ(read->Files[1].Name, "my\tboard\n-plan.svg");
  // Find gives a pointer to the entry, and null for a name the record does not hold.
  EXPECT_EQ(read->Find("Плата.bmp")->Size, 7u);
  EXPECT_EQ(read->Find("B-2.job"), nullptr);

  // While the files are being written the record names them only.
  manifest.Complete = false;
  manifest.Aside.clear();
  manifest.Files.resize(1);
  // With Complete false the same entry loses its size and hash, and no closing "complete" line is
  // written.
  EXPECT_EQ(ManifestText(manifest),
            "pcb-route-planner manifest 1\ndirectory plan%20100%25\nplanned B-1.job\n");
  const Expected<DirectoryManifest> planned = ParseManifest(ManifestText(manifest));
  ASSERT_TRUE(planned);
  EXPECT_FALSE(planned->Complete);
  EXPECT_EQ(planned->Files.at(0).Name, "B-1.job");
}

TEST(DirectoryManifest, RefusesWhatIsNotWhollyARecord) {
  const std::string head = "pcb-route-planner manifest 1\ndirectory plan\n";
  const struct {
    std::string text;
    // Counted from 1, with 0 for the text that lacks its final newline. A missing "complete" is
    // put on the last line present, and a repeated name on its second use. Among the names, "%2f"
    // fails for its lower-case digit, "%2F" for hiding a slash, and "%41" for escaping a letter
    // that needs no escape, so each name has one spelling.
    int line;
  } cases[] = {
      {"", 1},
      {"pcb-route-planner manifest 2\ndirectory plan\ncomplete\n", 1},
      {"pcb-route-planner manifest 1\ncomplete\n", 2},
      {"pcb-route-planner manifest 1\ndirectory a/b\ncomplete\n", 2},
      {"pcb-route-planner manifest 1\ndirectory ..\ncomplete\n", 2},
      {head + "file 1 " + Hash + " a b\ncomplete\n", 3},
      {head + "file 01 " + Hash + " a\ncomplete\n", 3},
      {head + "file -1 " + Hash + " a\ncomplete\n", 3},
      {head + "file 99999999999999999999 " + Hash + " a\ncomplete\n", 3},
      {head + "file 1 " + Hash.substr(1) + " a\ncomplete\n", 3},
      {head + "file 1 ABC" + Hash.substr(3) + " a\ncomplete\n", 3},
      {head + "file 1 " + Hash + " a%2\ncomplete\n", 3},
      {head + "file 1 " + Hash + " a%2fb\ncomplete\n", 3},
      {head + "file 1 " + Hash + " a%2Fb\ncomplete\n", 3},
      {head + "file 1 " + Hash + " a%41\ncomplete\n", 3},
      {head + "file 1 " + Hash + " a\nfile 2 " + Hash + " a\ncomplete\n", 4},
      {head + "planned a\ncomplete\n", 3},
      {head + "file 1 " + Hash + " a\n", 3},
      {head + "aside .pcb-Ab12Cd\nfile 1 " + Hash + " a\ncomplete\n", 4},
      {head + "complete\ncomplete\n", 3},
      {head + "complete", 0},
  };
  for (const auto& c : cases) {
    const Expected<DirectoryManifest> read = ParseManifest(c.text);
    // Stops at the first text accepted, because the next check needs a fault to look at.
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.Faults().front().Line, c.line) << c.text;
  }
}

}  // namespace
}  // namespace pcb
