// The customisation files are read whole; only a file beyond the far limit
// is cut, and the record the cut runs into is never applied.
#include <gtest/gtest.h>

#include <string>

#include "app/customization_files.h"
#include "design/text_values.h"
#include "platform/memory_files.h"

namespace velm {
namespace {

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

bool sameRows(const Tables& a, const Tables& b) {
    for (int row = 1; row <= 16; ++row) {
        const Dielectric &x = a.dielectric[row], &y = b.dielectric[row];
        if (x.name != y.name || x.permittivity != y.permittivity || x.lossTangent1 != y.lossTangent1 ||
            x.lossTangent2 != y.lossTangent2 || x.frequency2 != y.frequency2)
            return false;
        if (a.metal[row].name != b.metal[row].name || a.metal[row].resistivity != b.metal[row].resistivity)
            return false;
    }
    return a.lowestPermittivityIndex == b.lowestPermittivityIndex;
}

// A Form.txt of about 2 MiB whose 1 MiB boundary falls inside the name of a
// row-3 record: the half record would read as "Teflo" with permittivity 0.
std::string largeFormFile() {
    const std::size_t recordsEnd = (1u << 20) - 7;  // then "3,Teflo" up to the boundary
    const std::string values = ",3.5,0.001,0.002,100\r\n";
    std::string text;
    for (int i = 0; text.size() + 100 < recordsEnd; ++i)
        text += std::to_string(i % 16 + 1) + ",Row " + std::to_string(i) + values;
    text += "1,F" + std::string(recordsEnd - text.size() - 3 - values.size(), 'x') + values;
    text += "3,Teflon,2.1,0.0002,0.00015,3000\r\n";
    while (text.size() < (2u << 20)) text += "5,Later,4,0.001,0.002,100\r\n";
    return text;
}

TEST(CustomizationFiles, LargeFormFileIsReadWholeAsWithoutALimit) {
    const std::string text = largeFormFile();
    ASSERT_EQ(text.substr((1u << 20) - 5, 5), "Teflo");
    MemoryFileSystem files;
    files.files["Form.txt"] = bytes(text);
    Tables read, whole;
    buildTables(read);
    buildTables(whole);
    Calibration cal;
    readCustomizationFiles(files, read, cal);
    applyFormFile(whole, text);
    EXPECT_TRUE(sameRows(read, whole));
    EXPECT_EQ(read.dielectric[3].name, "Teflon");
    EXPECT_EQ(read.dielectric[5].name, "Later");
}

TEST(CustomizationFiles, RecordCutByTheLimitIsNotApplied) {
    const std::string form = "1,Vacuum,1,0,0,1\n3,\"Teflon, PTFE\",2.1,0.0002,0.00015,3000\n";
    const std::string wire = "2,Gold,2.2e-8\n4,Tin,1.1e-7\n";
    const std::string cal = "1.1,0.9,1.25\n";
    const std::size_t firstForm = form.find('\n') + 1, firstWire = wire.find('\n') + 1;
    Tables expectCut;  // only the first record of each file
    buildTables(expectCut);
    applyFormFile(expectCut, form.substr(0, firstForm));
    applyWireFile(expectCut, wire.substr(0, firstWire));
    for (std::size_t limit = firstForm; limit < form.size(); ++limit) {
        SCOPED_TRACE("cut after " + std::to_string(limit) + " bytes");
        MemoryFileSystem files;
        files.files["Form.txt"] = bytes(form);
        files.files["Wire.txt"] = bytes(wire.substr(0, firstWire) + std::string(form.size(), ' ') + "\n");
        Tables t;
        buildTables(t);
        Calibration c;
        readCustomizationFiles(files, t, c, limit);
        EXPECT_EQ(t.dielectric[3].name, expectCut.dielectric[3].name);
        EXPECT_EQ(t.dielectric[3].permittivity, expectCut.dielectric[3].permittivity);
        EXPECT_EQ(t.lowestPermittivityIndex, 1);
    }
    for (std::size_t limit = firstWire; limit < wire.size(); ++limit) {
        MemoryFileSystem files;
        files.files["Wire.txt"] = bytes(wire);
        Tables t;
        buildTables(t);
        Calibration c;
        readCustomizationFiles(files, t, c, limit);
        EXPECT_TRUE(sameRows(t, [&] {
            Tables e;
            buildTables(e);
            applyWireFile(e, wire.substr(0, firstWire));
            return e;
        }())) << limit;
    }
    // "1.25" cut to "1.2" is not a factor of 1.2: the third stays 1.0.
    MemoryFileSystem files;
    files.files["Cal.txt"] = bytes(cal);
    Tables t;
    Calibration c;
    readCustomizationFiles(files, t, c, cal.find("1.25") + 3);
    EXPECT_EQ(c.proximityCal, 1.1f);
    EXPECT_EQ(c.skinResistanceCal, 0.9f);
    EXPECT_EQ(c.litzDcCal, 1.0f);

    // At exactly the limit the file is whole, and its last record stands.
    Tables exact;
    buildTables(exact);
    files.files["Form.txt"] = bytes(form);
    readCustomizationFiles(files, exact, c, form.size());
    EXPECT_EQ(exact.dielectric[3].name, "Teflon, PTFE");
}

}  // namespace
}  // namespace velm
