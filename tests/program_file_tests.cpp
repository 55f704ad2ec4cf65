/*
 * Checks how a file's extension picks its kind and what loading each kind does to a machine. The
 * loading tests write their inputs into a temporary directory, reset a machine, load, and then
 * compare its memory and the returned Errors, Start and Build. Several loads often share one
 * machine, so their order matters: what one load left behind is what the next must replace or
 * keep.
 */
#include "asm/program_file.h"
#include "shipped_table.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test loads it. Binary mode keeps line ends unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ProgramFile, KindFollowsTheExtension) {
    EXPECT_EQ(ProgramKindOf("p.zeb"), TProgramKind::Image);
    EXPECT_EQ(ProgramKindOf("p"), TProgramKind::Image);
    EXPECT_EQ(ProgramKindOf("P.HEX"), TProgramKind::Hex);
    for (const char* name : {"p.asm", "p.A85", "p.s"})
        EXPECT_EQ(ProgramKindOf(name), TProgramKind::Source) << name;
}

// Each kind lands its bytes; a source gives its build and its start.
TEST(ProgramFile, LoadsEveryKind) {
    TTempDir dir;
    Write(dir / "p.zeb", "\x3E\x05");
    Write(dir / "p.asm", "ORG 200\nMVI A,7\nHLT\n");
    TMachine m = ShippedMachine();
    ResetMachine(m);

    TProgramLoad raw = LoadProgramFile(m, dir / "p.zeb");
    EXPECT_TRUE(raw.Errors.empty());
    EXPECT_EQ(m.Memory[0], 0x3E);

    TProgramLoad source = LoadProgramFile(m, dir / "p.asm");
    ASSERT_TRUE(source.Errors.empty()) << source.Errors[0];
    EXPECT_EQ(m.Memory[0], 0) << "a source replaces the whole program";
    EXPECT_EQ(m.Memory[200], 0x3E);
    EXPECT_EQ(source.Start, 200);
    ASSERT_TRUE(source.Build.has_value());
    // Two of the three source lines count, MVI and HLT; ORG places nothing.
    EXPECT_EQ(source.Build->Placed.size(), 2u);
}

// A file that does not load leaves memory as it was.
TEST(ProgramFile, FaultsChangeNothing) {
    TTempDir dir;
    Write(dir / "long.zeb", std::string(1025, '\x01'));
    // The first line is valid, so a build that stored bytes before finding the second line's fault
    // would show in memory.
    Write(dir / "bad.asm", "MVI A,5\nMVX A,5\n");
    // The record's bytes must add up to 0 modulo 256; 01 and FE give FF.
    Write(dir / "bad.hex", ":00000001FE\n");
    TMachine m = ShippedMachine();
    ResetMachine(m);
    // A marker that a load clearing memory before it fails would wipe out.
    m.Memory[100] = 0x76;
    const TMachine before = m;
    struct {
        const char* Name;
        const char* Error;
    } cases[] = {{"long.zeb", "Error 1"},
                 {"bad.asm", "bad.asm:2: unknown instruction 'MVX A,5'"},
                 {"bad.hex", "bad.hex:1: bad checksum"}};
    for (const auto& c : cases) {
        TProgramLoad load = LoadProgramFile(m, dir / c.Name);
        ASSERT_EQ(load.Errors.size(), 1u) << c.Name;
        // Only the end is compared, since the temporary directory's path may precede the file
        // name.
        EXPECT_TRUE(load.Errors[0].ends_with(c.Error)) << load.Errors[0];
        EXPECT_TRUE(std::equal(m.Memory, m.Memory + ClassicMemorySize, before.Memory)) << c.Name;
    }
}

// A HEX image gives its start record's address; a raw image has none.
TEST(ProgramFile, HexGivesItsStart) {
    TTempDir dir;
    // The second record is of type 03, a start address: segment 0000 and offset 0064, which is
    // 100.
    Write(dir / "p.hex", ":010064007625\n:040000030000006495\n:00000001FF\n");
    Write(dir / "p.zeb", "\x76");
    TMachine m = ShippedMachine();
    ResetMachine(m);
    TProgramLoad hex = LoadProgramFile(m, dir / "p.hex");
    ASSERT_TRUE(hex.Errors.empty()) << hex.Errors[0];
    EXPECT_EQ(hex.Start, 100);
    EXPECT_EQ(m.Memory[100], 0x76);
    EXPECT_EQ(LoadProgramFile(m, dir / "p.zeb").Start, std::nullopt);
}

// Under 64 KiB a raw image holds up to 65536 bytes and a source builds
// anywhere; one byte more is Error 1.
TEST(ProgramFile, KitLayout) {
    TTempDir dir;
    std::string full(65536, '\0');
    full[0xFFFF] = '\x76';
    Write(dir / "full.zeb", full);
    // One byte more, 65537 in all.
    Write(dir / "long.zeb", full + '\0');
    Write(dir / "p.asm", "ORG 0FFF0H\nMVI A,1\nHLT\n");
    TMachine m = ShippedMachine();
    m.Layout = TMemoryLayout::Kit64K;
    ResetMachine(m);
    EXPECT_TRUE(LoadProgramFile(m, dir / "full.zeb").Errors.empty());
    EXPECT_EQ(m.Memory[0xFFFF], 0x76);
    TProgramLoad source = LoadProgramFile(m, dir / "p.asm");
    ASSERT_TRUE(source.Errors.empty()) << source.Errors[0];
    EXPECT_EQ(source.Start, 0xFFF0);
    EXPECT_EQ(m.Memory[0xFFFF], 0) << "a source replaces the whole program";
    EXPECT_EQ(m.Memory[0xFFF2], 0x76);
    TProgramLoad load = LoadProgramFile(m, dir / "long.zeb");
    ASSERT_EQ(load.Errors.size(), 1u);
    EXPECT_EQ(load.Errors[0], "Error 1");
    // The HLT of the source, at FFF0 + 2, survives the failed load.
    EXPECT_EQ(m.Memory[0xFFF2], 0x76);
}

} // namespace
