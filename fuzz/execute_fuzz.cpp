// ExecuteInstruction for many steps from any state, and runs of them, with
// breakpoints and a Step Back record too. Input: a header of
// mode, PC, SP (both low byte first), the nine registers, eight condition
// bytes, AC and the eight ports, then a memory image: from address 0, or
// under 64 KiB also ending at the top of memory.
#include "check.h"
#include "core/breakpoints.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/history.h"
#include "guarded.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr size_t HeaderSize = 31;
constexpr int Steps = 2000;

TGuardedMachine G;

void Silent(std::string_view) {}

bool Paired(const TMachine& m) {
    for (int i = 0; i < 8; i += 2)
        if (m.Cond[i] > 1 || m.Cond[i] + m.Cond[i + 1] != 1) return false;
    return m.AC <= 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetConsoleSink(Silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize) return 0;
    TMachine& m = G.M;
    std::memset(&m, 0, sizeof m);
    // Mode bit 0 clear: a machine after a reset, with its conditions as the
    // flags of byte 14, whose pairs must then stay complementary. Set: each
    // condition byte 0 or 1 on its own, as before the first reset (all 0),
    // and any AC; only the bounds are checked. Nothing stores other values
    // there, and ADC and SBB add the carry byte as it is.
    bool raw = data[0] & 1;
    // Mode bit 7: the 64 KiB layout, with bit 6 the image at its top.
    m.Layout = data[0] & 0x80 ? TMemoryLayout::Kit64K : TMemoryLayout::Classic;
    ResetMachine(m);
    m.PC = uint16_t(data[1] | data[2] << 8);
    m.SP = uint16_t(data[3] | data[4] << 8);
    std::memcpy(m.Regs, data + 5, sizeof m.Regs);
    if (raw) {
        for (int i = 0; i < 8; ++i)
            m.Cond[i] = data[14 + i] & 1;
        m.AC = data[22];
    } else {
        for (int i = 0; i < 4; ++i) {
            m.Cond[2 * i] = data[14] >> i & 1;
            m.Cond[2 * i + 1] = !m.Cond[2 * i];
        }
        m.AC = data[14] >> 4 & 1;
    }
    std::memcpy(m.Ports, data + 23, sizeof m.Ports);
    size_t image = std::min<size_t>(size - HeaderSize, size_t(MemorySizeOf(m)));
    size_t at = m.Layout == TMemoryLayout::Kit64K && data[0] & 0x40 ? KitMemorySize - image : 0;
    std::memcpy(m.Memory + at, data + HeaderSize, image);
    const uint16_t asmAddress = m.AsmAddress = 0x1234;

    // The executor has no business with the instruction texts either: they
    // lie right before Memory, so poisoning them catches a write below it.
    // The same steps as runs of a length taken from the input, which must end
    // in the same machine: a run keeps PC and its count to itself.
    static TMachine batched, start;
    batched = m;
    start = m;
    int length = 1 + data[0] % 64 * 37;
    for (int done = 0; done < Steps;)
        done += RunUntilHalt(batched, std::min(length, Steps - done)).Executed;

    G.Arm();
    ZEB_FUZZ_POISON(m.Mnemonics, sizeof m.Mnemonics);
    for (int step = 0; step < Steps; ++step) {
        ExecuteInstruction(m);
        FUZZ_CHECK(m.WriteKind == WriteNone || m.WriteKind == WriteOneByte ||
                   m.WriteKind == WriteTwoBytes || m.WriteKind == WriteCall);
        if (!raw) FUZZ_CHECK(Paired(m));
    }
    ZEB_FUZZ_UNPOISON(m.Mnemonics, sizeof m.Mnemonics);
    G.Disarm();
    FUZZ_CHECK(m.AsmAddress == asmAddress);
    FUZZ_CHECK(std::memcmp(&batched, &m, sizeof m) == 0);

    // The same steps again with breakpoints near PC and every instruction on
    // record, in the run lengths above, each stop at a breakpoint the start
    // of a new command that passes it: the same machine at the end. Then
    // back some steps, which must give the machine a run of that many fewer
    // gives.
    static TMachine recorded, expected;
    recorded = start;
    TBreakpoints breakpoints;
    for (int k = 0; k < 3; ++k)
        breakpoints.Set(uint16_t(start.PC + data[5 + k] % 48), true);
    THistory history(16 + data[8] % 300, THistory::Span, THistory::MaxBytes);
    bool passFirst = true;
    for (int done = 0; done < Steps;) {
        TRunResult r = RunUntilHalt(recorded, std::min(length, Steps - done),
                                    {&breakpoints, &history, passFirst});
        done += r.Executed;
        FUZZ_CHECK(r.End != TRunEnd::Break || breakpoints.Has(recorded.PC));
        passFirst = r.End == TRunEnd::Break;
    }
    FUZZ_CHECK(std::memcmp(&recorded, &m, sizeof m) == 0);
    FUZZ_CHECK(history.Length() == uint64_t(Steps));
    int back = 1 + (data[9] | data[10] << 8) % Steps;
    for (int k = 0; k < back; ++k)
        FUZZ_CHECK(StepBack(recorded, history));
    expected = start;
    for (int done = 0; done < Steps - back;)
        done += RunUntilHalt(expected, Steps - back - done).Executed;
    FUZZ_CHECK(std::memcmp(&recorded, &expected, sizeof m) == 0);
    FUZZ_CHECK(history.Length() == uint64_t(Steps - back));
    return 0;
}
