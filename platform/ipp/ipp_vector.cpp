// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_vector.h"

#include <cstdlib>
#include <cstring>

namespace ipp {

namespace {

Status check(const void* p, int count) {
    if (p == nullptr) {
        return Status::nullPointer;
    }
    return count <= 0 ? Status::badSize : Status::ok;
}

Status check(const void* a, const void* b, int count) {
    if (a == nullptr || b == nullptr) {
        return Status::nullPointer;
    }
    return count <= 0 ? Status::badSize : Status::ok;
}

} // namespace

void* mallocBytes(int bytes) {
    if (bytes <= 0) {
        return nullptr;
    }
    // aligned_alloc needs a size that is a multiple of the alignment.
    const std::size_t rounded = (static_cast<std::size_t>(bytes) + kAlignment - 1) / kAlignment * kAlignment;
    return std::aligned_alloc(kAlignment, rounded);
}

float* malloc32f(int count) {
    if (count <= 0 || static_cast<std::size_t>(count) > (static_cast<std::size_t>(0x7fffffff) / sizeof(float))) {
        return nullptr;
    }
    return static_cast<float*>(mallocBytes(count * static_cast<int>(sizeof(float))));
}

float* malloc32fZeroed(int count) {
    float* p = malloc32f(count);
    if (p != nullptr) {
        std::memset(p, 0, static_cast<std::size_t>(count) * sizeof(float));
    }
    return p;
}

void free(void* p) {
    std::free(p);
}

Status zero(float* dst, int count) {
    const Status s = check(dst, count);
    if (s == Status::ok) {
        std::memset(dst, 0, static_cast<std::size_t>(count) * sizeof(float));
    }
    return s;
}

Status set(float value, float* dst, int count) {
    const Status s = check(dst, count);
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            dst[i] = value;
        }
    }
    return s;
}

Status copy(const float* src, float* dst, int count) {
    const Status s = check(src, dst, count);
    if (s == Status::ok) {
        std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(float));
    }
    return s;
}

Status move(const float* src, float* dst, int count) {
    const Status s = check(src, dst, count);
    if (s == Status::ok) {
        std::memmove(dst, src, static_cast<std::size_t>(count) * sizeof(float));
    }
    return s;
}

Status addInPlace(const float* src, float* srcDst, int count) {
    const Status s = check(src, srcDst, count);
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            srcDst[i] += src[i];
        }
    }
    return s;
}

Status add(const float* a, const float* b, float* dst, int count) {
    Status s = check(a, b, count);
    if (s == Status::ok) {
        s = check(dst, count);
    }
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            dst[i] = a[i] + b[i];
        }
    }
    return s;
}

Status addConstInPlace(float value, float* srcDst, int count) {
    const Status s = check(srcDst, count);
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            srcDst[i] += value;
        }
    }
    return s;
}

Status mulConstInPlace(float value, float* srcDst, int count) {
    const Status s = check(srcDst, count);
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            srcDst[i] *= value;
        }
    }
    return s;
}

Status mulConst(const float* src, float value, float* dst, int count) {
    const Status s = check(src, dst, count);
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            dst[i] = src[i] * value;
        }
    }
    return s;
}

Status mulInPlace(const float* src, float* srcDst, int count) {
    const Status s = check(src, srcDst, count);
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            srcDst[i] *= src[i];
        }
    }
    return s;
}

Status max(const float* src, int count, float* result) {
    Status s = check(src, result, count);
    if (s == Status::ok) {
        float m = src[0];
        for (int i = 1; i < count; ++i) {
            m = src[i] > m ? src[i] : m;
        }
        *result = m;
    }
    return s;
}

Status min(const float* src, int count, float* result) {
    Status s = check(src, result, count);
    if (s == Status::ok) {
        float m = src[0];
        for (int i = 1; i < count; ++i) {
            m = src[i] < m ? src[i] : m;
        }
        *result = m;
    }
    return s;
}

} // namespace ipp
