#include "app/batch.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/startup.h"
#include "app/state_files.h"
#include "platform/memory_files.h"
#include "support/test_support.h"
#include "batch_bytes.h"

namespace velm {
namespace {

using test::replyValues;
using test::requestFor;

const float kInf = std::numeric_limits<float>::infinity();

class BatchTest : public ::testing::Test {
protected:
    MemoryFileSystem files;
    const std::string exeDir = "/opt/velm";

    int run(const std::vector<std::string>& args) { return startUp(args, files, exeDir); }
};

TEST_F(BatchTest, DefaultDesignRequestIsAnswered) {
    files.files["req.bin"] = requestFor(defaultDesign());
    EXPECT_EQ(run({"req.bin"}), 0);
    const auto v = replyValues(files.files["req.bin"]);
    EXPECT_NEAR(v[0], 8.75e-6, 0.005e-6);
    EXPECT_NEAR(v[1], 740, 0.5);
    EXPECT_NEAR(v[2], 0.41, 0.005);
    EXPECT_NEAR(v[3], 7.31e-6, 0.005e-6);
    EXPECT_NEAR(v[4], 2.91e-12, 0.005e-12);
    EXPECT_NEAR(v[5], 0.726, 0.0005);
    EXPECT_EQ(v[6], kInf);  // not Litz wire
    // Nothing beside the executable is read or written.
    EXPECT_EQ(files.files.count("/opt/velm/last.vm"), 0u);
    EXPECT_EQ(files.files.count("/opt/velm/velm.ini"), 0u);
    EXPECT_EQ(files.replaceCalls, 1);
}

TEST_F(BatchTest, ARequestNamedOnTheCommandLineLooksForNoStateDirectory) {
    // The program's directory cannot be written: the interactive program
    // would make ~/.local/state/velm. Batch mode writes its reply alone.
    files.readOnlyDirectories.insert(exeDir);
    files.files["/w/req.bin"] = requestFor(defaultDesign());
    bool asked = false;
    StartUpEnvironment environment;
    environment.files = &files;
    environment.stateDirectory = [&] {
        asked = true;
        return stateDirectory(files, exeDir, xdgStateFallbacks("", "/home/u"));
    };
    Program program;
    EXPECT_EQ(startUp(program, {"/w/req.bin"}, environment), 0);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(files.directories.empty());
    ASSERT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files["/w/req.bin"].size(), kReplyBytes);
}

TEST_F(BatchTest, ExitCodeIsTheErrorCodeAndUnreachedValuesAreZero) {
    struct Case {
        const char* name;
        void (*change)(CoilDesign&);
        int exitCode;
        bool finiteStrandLimit;
    } cases[] = {
        {"one turn", [](CoilDesign& d) { d.turns = 1; }, 2, false},
        {"litz below skin depth",
         [](CoilDesign& d) {
             d.strands = 330;
             d.wireDiameter = 0.00004f;
             d.frequency = 1;
         },
         0, true},
        {"litz above skin depth",
         [](CoilDesign& d) {
             d.strands = 330;
             d.wireDiameter = 0.00004f;
             d.frequency = 100;
         },
         4, false},
    };
    for (const Case& c : cases) {
        CoilDesign d = defaultDesign();
        c.change(d);
        files.files["r"] = requestFor(d);
        EXPECT_EQ(run({"r"}), c.exitCode) << c.name;
        const auto v = replyValues(files.files["r"]);
        EXPECT_EQ(std::isfinite(v[6]), c.finiteStrandLimit) << c.name;
        if (c.exitCode == 2) {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], 0.0f) << c.name << " value " << i;
        }
    }
}

TEST_F(BatchTest, OnlyThirtySixBytesMakeARequest) {
    files.files["r"] = requestFor(defaultDesign());
    EXPECT_EQ(run({"r"}), 0);
    const auto reply = files.files["r"];
    run({"r"});  // the 28-byte reply is neither a request nor a design
    EXPECT_EQ(files.files["r"], reply);

    // With no argument, or with two, the last-design file is the one looked at.
    files.files["/opt/velm/last.vm"] = requestFor(defaultDesign());
    EXPECT_EQ(run({"a", "b"}), 0);
    EXPECT_EQ(files.files["/opt/velm/last.vm"].size(), kReplyBytes);
}

TEST_F(BatchTest, CustomizationFilesApplyToTheRequest) {
    files.files["r"] = requestFor(defaultDesign());
    run({"r"});
    const float plainQ = replyValues(files.files["r"])[1];
    const std::string cal = "1,2";  // double the skin-effect resistance
    files.files["Cal.txt"] = std::vector<std::uint8_t>(cal.begin(), cal.end());
    files.files["r"] = requestFor(defaultDesign());
    run({"r"});
    EXPECT_LT(replyValues(files.files["r"])[1], plainQ * 0.6f);
}

TEST_F(BatchTest, ReplyGoesWhereTheRequestReallyIsAndAReplyNotWrittenExits74) {
    CoilDesign d = defaultDesign();
    d.turns = 1;  // error code 2
    const struct {
        const char* name;
        void (*arrange)(MemoryFileSystem&);
        const char* file;  // where the reply or the kept request is looked for
        std::size_t bytes;
        bool inPlace;
        int exitCode;  // the error code when the reply was written, 74 when not
    } cases[] = {
        {"a link: the target answered, the link kept",
         [](MemoryFileSystem& f) { f.links["/w/r"] = "keep/request"; }, "/w/keep/request", kReplyBytes, false, 2},
        {"a request the caller may not write: left whole",
         [](MemoryFileSystem& f) { f.readOnlyFiles.insert("/w/r"); }, "/w/r", kRequestBytes, false, 74},
        {"a directory that cannot be written: answered in place",
         [](MemoryFileSystem& f) { f.readOnlyDirectories.insert("/w"); }, "/w/r", kReplyBytes, true, 2},
        {"neither: left whole",
         [](MemoryFileSystem& f) {
             f.readOnlyDirectories.insert("/w");
             f.readOnlyFiles.insert("/w/r");
         },
         "/w/r", kRequestBytes, false, 74},
        {"a replace that fails (a full disk): left whole",
         [](MemoryFileSystem& f) { f.failReplaceAfter = 0; }, "/w/r", kRequestBytes, false, 74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files = MemoryFileSystem{};
        c.arrange(files);
        files.files[files.resolveLinks("/w/r")] = requestFor(d);
        EXPECT_EQ(run({"/w/r"}), c.exitCode);
        EXPECT_EQ(files.files[c.file].size(), c.bytes);
        if (c.bytes == kRequestBytes) {
            EXPECT_EQ(files.files[c.file], requestFor(d));  // whole, not a part of the reply
        }
        EXPECT_EQ(files.writtenInPlace.size(), c.inPlace ? 1u : 0u);
        if (files.resolveLinks("/w/r") != "/w/r") {
            EXPECT_EQ(files.files.count("/w/r"), 0u);  // still a link
        }
    }
}

TEST_F(BatchTest, HostileRequestsGetADefinedAnswer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int p = 1; p <= 7; ++p) {
        for (float v : {nan, kInf, -kInf, -1.0f, 1e38f}) {
            CoilDesign d = defaultDesign();
            setParameter(d, p, v);
            d.dielectricIndex = static_cast<std::uint8_t>(p % 2 ? 0 : 200);
            d.metalIndex = static_cast<std::uint8_t>(p % 2 ? 200 : 0);
            d.formShape = 7;
            d.formType = 9;
            d.rodCount = 0;
            files.files["r"] = requestFor(d);
            const int code = run({"r"});
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 5);
            EXPECT_EQ(files.files["r"].size(), kReplyBytes);
        }
    }
}

TEST(BatchReplyTest, EveryNaNIsWrittenAsTheOneReplyNaN) {
    // NaNs of either sign and any payload, as other instruction sets make
    // them, in each of the seven values; the numbers beside them unchanged.
    for (const std::uint32_t bits : {0x7fc00000u, 0xffc00000u, 0x7f800001u, 0xffffffffu}) {
        const float nan = std::bit_cast<float>(bits);
        CoilResults r{};
        r.angularFrequency = 1.0f;
        r.effectiveInductance = nan;
        r.qualityFactor = 2.5f;
        r.modelInductance = nan;
        r.modelCapacitance = nan;
        r.modelResistance = -0.0f;
        r.strandSkinRatioSquared = nan;
        const BatchReply reply = batchReply(r);
        std::uint32_t words[7];
        std::memcpy(words, reply.data(), sizeof words);
        EXPECT_EQ(words[0], kReplyNaN);
        EXPECT_EQ(words[1], std::bit_cast<std::uint32_t>(2.5f));
        EXPECT_EQ(words[2], kReplyNaN);  // from the NaN inductance and capacitance
        EXPECT_EQ(words[3], kReplyNaN);
        EXPECT_EQ(words[4], kReplyNaN);
        EXPECT_EQ(words[5], 0x80000000u);  // a negative zero is a number
        EXPECT_EQ(words[6], kReplyNaN);
        EXPECT_EQ(reply[0], 0x00);  // little-endian: 00 00 c0 ff
        EXPECT_EQ(reply[2], 0xc0);
        EXPECT_EQ(reply[3], 0xff);
    }
}

}  // namespace
}  // namespace velm
