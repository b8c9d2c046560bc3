// How a save treats the user's file: through links, never over a file the
// user may not write, replaced where the directory allows it, else in place.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/memory_files.h"

namespace velm {
namespace {

// Saves new bytes over /p/last.vm in a MemoryFileSystem arranged differently for each case, and
// checks which file holds them afterwards. The save follows links to their target, then replaces
// that file, or writes in place where a replacement is ruled out beforehand. A refused save must
// leave the target as it was. Old and new bytes differ in both length and value, so a mixture of
// the two would match neither.
const std::vector<std::uint8_t> kOld(39, 1), kNew(36, 2);

TEST(SaveFile, EachKindOfFileIsSavedTheWayItAllows) {
    const struct {
        const char* name;
        void (*arrange)(MemoryFileSystem&);
        const char* target;  // the file that should hold the save
        bool saved;
        bool inPlace;
        const char* reason = "";  // why nothing was saved, as the file system says
    } cases[] = {
        {"a new file", [](MemoryFileSystem& f) { f.files.erase("/p/last.vm"); }, "/p/last.vm", true, false},
        {"an existing file", [](MemoryFileSystem&) {}, "/p/last.vm", true, false},
        {"a relative link",
         [](MemoryFileSystem& f) {
             f.files.erase("/p/last.vm");
             f.links["/p/last.vm"] = "keep/design.vm";
             f.files["/p/keep/design.vm"] = kOld;
         },
         "/p/keep/design.vm", true, false},
        {"a chain of links to an absolute target",
         [](MemoryFileSystem& f) {
             f.files.erase("/p/last.vm");
             f.links["/p/last.vm"] = "/q/link";
             f.links["/q/link"] = "s/design.vm";
             f.files["/q/s/design.vm"] = kOld;
         },
         "/q/s/design.vm", true, false},
        {"a link to a file not there yet",
         [](MemoryFileSystem& f) {
             f.files.erase("/p/last.vm");
             f.links["/p/last.vm"] = "/q/design.vm";
         },
         "/q/design.vm", true, false},
        {"a read-only file", [](MemoryFileSystem& f) { f.readOnlyFiles.insert("/p/last.vm"); }, "/p/last.vm", false,
         false, "Permission denied"},
        {"a link to a read-only file",
         [](MemoryFileSystem& f) {
             f.files.erase("/p/last.vm");
             f.links["/p/last.vm"] = "/q/design.vm";
             f.files["/q/design.vm"] = kOld;
             f.readOnlyFiles.insert("/q/design.vm");
         },
         "/q/design.vm", false, false, "Permission denied"},
        {"a writable file in a read-only directory", [](MemoryFileSystem& f) { f.readOnlyDirectories.insert("/p"); },
         "/p/last.vm", true, true},
        {"a link into a read-only directory",
         [](MemoryFileSystem& f) {
             f.files.erase("/p/last.vm");
             f.links["/p/last.vm"] = "/q/design.vm";
             f.files["/q/design.vm"] = kOld;
             f.readOnlyDirectories.insert("/q");
         },
         "/q/design.vm", true, true},
        {"no file in a read-only directory",
         [](MemoryFileSystem& f) {
             f.files.erase("/p/last.vm");
             f.readOnlyDirectories.insert("/p");
         },
         "/p/last.vm", false, false, "Permission denied"},
        {"a file a new one could not stand in for",
         [](MemoryFileSystem& f) { f.inPlaceOnlyFiles.insert("/p/last.vm"); },
         "/p/last.vm", true, true},
        {"a replace that fails is not retried in place", [](MemoryFileSystem& f) { f.failReplaceAfter = 0; },
         "/p/last.vm", false, false, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files;
        files.files["/p/last.vm"] = kOld;
        c.arrange(files);
        const bool existed = files.files.count(c.target) != 0;
        const auto links = files.links;
        const SaveResult result = saveFile(files, "/p/last.vm", kNew);
        EXPECT_EQ(result.saved, c.saved);
        EXPECT_EQ(result.reason, c.reason);
        if (c.saved) {
            EXPECT_EQ(files.files[c.target], kNew);
        } else if (existed) {
            EXPECT_EQ(files.files[c.target], kOld);
        } else {
            EXPECT_EQ(files.files.count(c.target), 0u);
        }
        EXPECT_EQ(files.writtenInPlace.size(), c.inPlace ? 1u : 0u);
        EXPECT_EQ(files.links, links);  // links stay links
    }
}

}  // namespace
}  // namespace velm
