// pace_file.cpp -- coding a pace track: a small header, then each frame as the hero's step from the last
#include "scores/pace_file.h"

#include <climits>
#include <cstring>

#include "scores/replay_file.h"

namespace {

constexpr char PaceMagic[6] = {'V', 'P', 'P', 'A', 'C', 'E'};
// The escape byte stands where a point's x step would be; the encoder escapes a step of exactly
// -128 as well, so a step byte is never taken for it. The y step may be -128, since it is read
// only after a real x step.
constexpr int StepEscape = -128;      // a step too long for a byte: the whole position follows
constexpr int FacingLeftBit = 0x80;   // in the picture byte

// Writes the low count bytes of value, least significant first. For example, 0x1234 with count 2
// gives 0x34 then 0x12.
void PutBytes(std::string& out, uint64_t value, int count)
{
    for (int i = 0; i < count; i++)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads little-endian numbers from bytes. After the first short read, ok stays false and every
// later Take returns 0, so callers may check ok once after a series of reads.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;
    uint64_t Take(int count)
    {
        if (!ok || bytes.size() - at < static_cast<size_t>(count)) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < count; i++)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at++])) << (8 * i);
        return value;
    }
    // Reinterprets four bytes as a signed 32-bit value, so FF FF FF FF reads as -1, which matches
    // how the encoder casts negative positions to uint32_t.
    int TakeInt() { return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(Take(4)))); }
    int TakeSigned8() { return static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(Take(1)))); }
};

// Packs the picture into the low seven bits and a left facing into the top bit. For example,
// picture 5 facing left gives 0x85.
int PictureByte(const PacePoint& point)
{
    return (point.picture & 0x7F) | (point.facing < 0 ? FacingLeftBit : 0);
}

// Any set top bit means left, otherwise right, so a decoded facing is only ever -1 or 1.
bool ReadPicture(Reader& in, PacePoint& point)
{
    const int value = static_cast<int>(in.Take(1));
    point.picture = value & 0x7F;
    point.facing = (value & FacingLeftBit) != 0 ? -1 : 1;
    return in.ok && point.picture <= PacePictureLimit;
}

}  // namespace

// Negative frames clamp to the first point. The track must not be empty, since frames past the end
// return back().
const PacePoint& PaceTrack::At(int frame) const
{
    if (frame < 0)
        frame = 0;
    return static_cast<size_t>(frame) < points.size() ? points[static_cast<size_t>(frame)] : points.back();
}

uint64_t PaceHash(const std::string& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string PacePathFor(const std::string& replayPath)
{
    const std::string extension = ReplayExtension;
    if (replayPath.size() > extension.size() &&
        replayPath.compare(replayPath.size() - extension.size(), extension.size(), extension) == 0)
        return replayPath.substr(0, replayPath.size() - extension.size()) + PaceExtension;
    return replayPath + PaceExtension;
}

// Header fields are fixed width. Each point then takes three bytes (x step, y step, picture) or
// ten bytes when escaped. A trailing hash covers every byte before it, and the reserve counts
// three bytes per point plus that hash.
std::string EncodePaceTrack(const PaceTrack& track, uint64_t replayHash)
{
    std::string out(PaceMagic, sizeof PaceMagic);
    PutBytes(out, PaceFormatVersion, 2);
    PutBytes(out, static_cast<uint32_t>(ReplayRulesVersion), 4);
    PutBytes(out, replayHash, 8);
    PutBytes(out, static_cast<uint64_t>(track.score), 8);
    PutBytes(out, static_cast<uint64_t>(track.timestamp), 8);
    PutBytes(out, static_cast<uint32_t>(track.points.size()), 4);
    out.reserve(out.size() + 3 * track.points.size() + 8);
    PacePoint last;
    for (size_t i = 0; i < track.points.size(); i++) {
        const PacePoint& point = track.points[i];
        const long long dx = static_cast<long long>(point.x) - last.x, dy = static_cast<long long>(point.y) - last.y;
        // For example, an x step of 130 does not fit a signed byte, so the point is written whole.
        if (i == 0 || dx <= StepEscape || dx > 127 || dy < -128 || dy > 127) {
            PutBytes(out, static_cast<uint8_t>(StepEscape), 1);
            PutBytes(out, static_cast<uint32_t>(point.x), 4);
            PutBytes(out, static_cast<uint32_t>(point.y), 4);
        } else {
            PutBytes(out, static_cast<uint8_t>(static_cast<int8_t>(dx)), 1);
            PutBytes(out, static_cast<uint8_t>(static_cast<int8_t>(dy)), 1);
        }
        PutBytes(out, static_cast<uint64_t>(PictureByte(point)), 1);
        last = point;
    }
    PutBytes(out, PaceHash(out), 8);
    return out;
}

bool DecodePaceTrack(const std::string& bytes, uint64_t replayHash, PaceTrack& track)
{
    // Cleared first so that every failure leaves an empty track; the decoded track replaces it
    // only at the end.
    track = PaceTrack{};
    if (bytes.size() > PaceFileCap || bytes.size() < sizeof PaceMagic + 8 ||
        std::memcmp(bytes.data(), PaceMagic, sizeof PaceMagic) != 0)
        return false;
    const std::string body = bytes.substr(0, bytes.size() - 8);
    Reader tail{bytes, bytes.size() - 8};
    // The check comes before any field is trusted, so a cut or altered file fails here whatever
    // its layout.
    if (tail.Take(8) != PaceHash(body))
        return false;
    Reader in{body, sizeof PaceMagic};
    if (in.Take(2) != PaceFormatVersion || in.Take(4) != static_cast<uint32_t>(ReplayRulesVersion) ||
        in.Take(8) != replayHash)
        return false;
    PaceTrack read;
    read.score = static_cast<int64_t>(in.Take(8));
    read.timestamp = static_cast<int64_t>(in.Take(8));
    const uint64_t count = in.Take(4);
    // Every point takes at least three bytes: a count the bytes cannot hold is damage, not a size to reserve.
    if (!in.ok || count == 0 || count > static_cast<uint64_t>(ReplayFrameLimit) + 1 || count > (body.size() - in.at) / 3)
        return false;
    read.points.reserve(count);
    PacePoint last;
    for (uint64_t i = 0; i < count; i++) {
        PacePoint point;
        const int dx = in.TakeSigned8();
        if (dx == StepEscape) {
            point.x = in.TakeInt();
            point.y = in.TakeInt();
        } else if (i == 0) {
            return false;   // the first point is always whole
        } else {
            // A step from a point at the edge of int's range cannot come from a real run: damage.
            const long long x = static_cast<long long>(last.x) + dx;
            const long long y = static_cast<long long>(last.y) + in.TakeSigned8();
            if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX)
                return false;
            point.x = static_cast<int>(x);
            point.y = static_cast<int>(y);
        }
        if (!ReadPicture(in, point))
            return false;
        read.points.push_back(point);
        last = point;
    }
    // Bytes left over between the last point and the hash mean the count and the data disagree, so
    // the file is refused.
    if (!in.ok || in.at != body.size())
        return false;
    track = std::move(read);
    return true;
}
