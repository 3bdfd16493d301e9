// Format 2: mixed one- and two-byte codes. Each high byte has a subheader
// (or uses subheader 0) whose glyph run covers a range of low bytes. The
// writer lets a high byte reuse part of a lower high byte's run when the
// glyphs there differ from its own by one constant delta, so similar rows of a
// CJK code page cost one run. A host never shares itself, and a shared run
// never starts on an empty host slot unless the sharing row's first slot is
// empty too: a reader adds no delta to an empty slot.
#include "sfnt/CmapEncodingSubTable.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <array>

namespace vt {

namespace {

constexpr qint64 kKeysSize = 512;
constexpr qint64 kSubHeaderSize = 8;

struct TMappingGroup {
    int FirstCode = 256; // lowest low byte mapped
    int LastCode = -1;
    std::array<quint16, 256> Slots{}; // glyph per low byte; 0 = none
    bool Shares = false;
    bool Hosts = false;
    int Host = -1;          // the high byte whose run this one reuses
    int HostPosition = 0;   // low byte inside the host's run where it starts
    quint16 Delta = 0;
    int SubHeader = -1;
    qint64 RunOffset = 0; // in the glyph area

    bool HasMappings() const { return LastCode >= 0; }
    int EntryCount() const { return HasMappings() ? LastCode - FirstCode + 1 : 0; }
};

// Whether aGroup's n slots match aHost's from aHost.FirstCode + aT with one
// delta; sets the delta.
bool FitsAt(const TMappingGroup &aGroup, const TMappingGroup &aHost, int aT, quint16 &aDelta)
{
    const int n = aGroup.EntryCount();
    const quint16 hostStart = aHost.Slots[size_t(aHost.FirstCode + aT)];
    aDelta = quint16(aGroup.Slots[size_t(aGroup.FirstCode)] - hostStart);
    for (int k = 0; k < n; ++k) {
        const quint16 hostSlot = aHost.Slots[size_t(aHost.FirstCode + aT + k)];
        const quint16 slot = aGroup.Slots[size_t(aGroup.FirstCode + k)];
        if (hostSlot == 0 ? slot != 0 : slot != quint16(hostSlot + aDelta))
            return false;
    }
    return true;
}

void ShareRuns(std::array<TMappingGroup, 256> &aGroups)
{
    for (int n = 1; n <= 255; ++n) {
        for (int h = 255; h >= 0; --h) {
            TMappingGroup &group = aGroups[size_t(h)];
            if (group.EntryCount() != n || group.Hosts)
                continue;
            for (int hostByte = 0; hostByte < h && !group.Shares; ++hostByte) {
                TMappingGroup &host = aGroups[size_t(hostByte)];
                if (host.Shares || host.EntryCount() < n)
                    continue;
                const int lastT = qMax(0, host.EntryCount() - n - 2);
                for (int t = 0; t <= lastT; ++t) {
                    quint16 delta = 0;
                    if (!FitsAt(group, host, t, delta))
                        continue;
                    group.Shares = true;
                    group.Host = hostByte;
                    group.HostPosition = host.FirstCode + t;
                    group.Delta = delta;
                    host.Hosts = true;
                    break;
                }
            }
        }
    }
}

} // namespace

void TCmapEncodingSubTable::ReadFormat2(TByteReader &aReader)
{
    const int length = aReader.ReadUInt16();
    FSubTableLanguage = aReader.ReadUInt16();
    if (length < kKeysSize)
        return;
    std::array<int, 256> keys{};
    for (int &key : keys)
        key = aReader.ReadUInt16();
    const qint64 subHeaders = aReader.Position();
    int zeroKeyByte = -1;
    for (int h = 0; h < 256; ++h) {
        if (keys[size_t(h)] == 0) {
            if (zeroKeyByte >= 0)
                continue;
            zeroKeyByte = h;
        }
        const qint64 at = subHeaders + keys[size_t(h)];
        if (at + kSubHeaderSize > aReader.Size()) {
            ReportCmapRepair("subHeaderKeys", QStringLiteral("the subheader of high byte %1 lies outside the table; "
                                                             "skipped").arg(h));
            continue;
        }
        aReader.Seek(at);
        const int firstCode = aReader.ReadUInt16();
        const int entryCount = aReader.ReadUInt16();
        const quint16 idDelta = aReader.ReadUInt16();
        const qint64 run = aReader.Position() + aReader.ReadUInt16();
        // A run ends at low byte 255: what follows belongs to no character of
        // this high byte.
        for (int k = 0; k < entryCount && firstCode + k < 256; ++k) {
            if (run + 2 * (k + 1) > aReader.Size())
                break;
            aReader.Seek(run + 2 * k);
            const quint16 value = aReader.ReadUInt16();
            if (value != 0 && !AddRead(h * 256 + firstCode + k, quint16(value + idDelta)))
                return;
        }
    }
}

void TCmapEncodingSubTable::WriteFormat2(TByteWriter &aWriter) const
{
    std::array<TMappingGroup, 256> groups;
    for (const TCharacterToGlyphIndexMapping &m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
        if (m.Character < 0 || m.Character > 0xFFFF)
            continue;
        TMappingGroup &group = groups[size_t(m.Character >> 8)];
        const int low = m.Character & 0xFF;
        group.Slots[size_t(low)] = m.GlyphIndex;
        group.FirstCode = qMin(group.FirstCode, low);
        group.LastCode = qMax(group.LastCode, low);
    }
    ShareRuns(groups);

    int subHeaderCount = 0;
    for (int h = 0; h < 256; ++h)
        if (h == 0 || groups[size_t(h)].HasMappings())
            groups[size_t(h)].SubHeader = subHeaderCount++;
    qint64 glyphArea = 0;
    for (TMappingGroup &group : groups)
        if (group.SubHeader >= 0 && !group.Shares) {
            group.RunOffset = glyphArea;
            glyphArea += 2 * group.EntryCount();
        }
    for (TMappingGroup &group : groups)
        if (group.Shares) {
            const TMappingGroup &host = groups[size_t(group.Host)];
            group.RunOffset = host.RunOffset + 2 * (group.HostPosition - host.FirstCode);
        }

    const qsizetype start = aWriter.Position();
    aWriter.WriteUInt16(2);
    aWriter.WriteUInt16(0); // length
    aWriter.WriteUInt16(quint16(FSubTableLanguage));
    for (const TMappingGroup &group : groups)
        aWriter.WriteUInt16(quint16(group.SubHeader > 0 ? kSubHeaderSize * group.SubHeader : 0));
    for (const TMappingGroup &group : groups) {
        if (group.SubHeader < 0)
            continue;
        aWriter.WriteUInt16(quint16(group.HasMappings() ? group.FirstCode : 0));
        aWriter.WriteUInt16(quint16(group.EntryCount()));
        aWriter.WriteUInt16(group.Delta);
        aWriter.WriteUInt16(quint16(group.RunOffset + kSubHeaderSize * (subHeaderCount - group.SubHeader) - 6));
    }
    for (const TMappingGroup &group : groups)
        if (group.SubHeader >= 0 && !group.Shares)
            for (int k = 0; k < group.EntryCount(); ++k)
                aWriter.WriteUInt16(group.Slots[size_t(group.FirstCode + k)]);
    aWriter.PatchUInt16(start + 2, quint16(aWriter.Position() - start));
}

} // namespace vt
