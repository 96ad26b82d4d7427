// Selection mode computed on the processor: primitives clipped to the view volume, and hit records as OpenGL's
// selection mode writes them.
#include "platform/web/selection_rules.h"

#include <algorithm>

namespace {

// The signed distance of `v` inside clip plane `plane` (0..5: x >= -w, x <= w, y >= -w, y <= w,
// z >= -w, z <= w); inside when not negative.
float inside(const ClipVertex& v, int plane)
{
    switch (plane) {
    case 0:
        return v.w + v.x;
    case 1:
        return v.w - v.x;
    case 2:
        return v.w + v.y;
    case 3:
        return v.w - v.y;
    case 4:
        return v.w + v.z;
    default:
        return v.w - v.z;
    }
}

ClipVertex between(const ClipVertex& a, const ClipVertex& b, float t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)};
}

}  // namespace

bool clippedDepthRange(const ClipVertex* polygon, int count, DepthRange* range)
{
    if (count <= 0) {
        return false;
    }
    std::vector<ClipVertex> current(polygon, polygon + count);
    std::vector<ClipVertex> next;
    for (int plane = 0; plane < 6 && !current.empty(); ++plane) {
        next.clear();
        const size_t n = current.size();
        for (size_t i = 0; i < n; ++i) {
            const ClipVertex& a = current[i];
            const ClipVertex& b = current[(i + 1) % n];
            const float da = inside(a, plane), db = inside(b, plane);
            if (da >= 0) {
                next.push_back(a);
            }
            // A point or line keeps its one edge once (a line is not closed back on itself).
            if (n <= 2 && i + 1 == n) {
                break;
            }
            if ((da >= 0) != (db >= 0)) {
                next.push_back(between(a, b, da / (da - db)));
            }
        }
        current.swap(next);
    }
    if (current.empty()) {
        return false;
    }
    DepthRange r;
    for (const ClipVertex& v : current) {
        if (v.w == 0) {
            continue;
        }
        const float depth = std::clamp(v.z / v.w * 0.5f + 0.5f, 0.0f, 1.0f);
        r.min = std::min(r.min, depth);
        r.max = std::max(r.max, depth);
    }
    if (r.min > r.max) {
        return false;
    }
    *range = r;
    return true;
}

uint32_t depthWord(float depth)
{
    const float scaled = static_cast<float>(0xffffffffu) * depth;
    // 2^32 itself (a depth of 1) does not fit: it is the largest word.
    return scaled >= 4294967296.0f ? 0xffffffffu : static_cast<uint32_t>(scaled);
}

void SelectionHits::writeRecord()
{
    words_.push_back(static_cast<uint32_t>(names_.size()));
    words_.push_back(depthWord(range_.min));
    words_.push_back(depthWord(range_.max));
    words_.insert(words_.end(), names_.begin(), names_.end());
    ++records_;
    hitFlag_ = false;
    range_ = DepthRange{};
}

void SelectionHits::namesChanging()
{
    if (hitFlag_) {
        writeRecord();
    }
}

void SelectionHits::setNames(const std::vector<uint32_t>& names)
{
    names_ = names;
}

void SelectionHits::hit(const DepthRange& range)
{
    hitFlag_ = true;
    range_.min = std::min(range_.min, range.min);
    range_.max = std::max(range_.max, range.max);
}

int SelectionHits::finish(uint32_t* buffer, int capacity)
{
    namesChanging();
    const size_t fits = std::min(words_.size(), static_cast<size_t>(capacity < 0 ? 0 : capacity));
    std::copy(words_.begin(), words_.begin() + static_cast<long>(fits), buffer);
    const int records = words_.size() > fits ? -1 : records_;
    words_.clear();
    records_ = 0;
    hitFlag_ = false;
    range_ = DepthRange{};
    return records;
}
