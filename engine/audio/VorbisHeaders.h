#pragma once
// libvorbis trusts some header values it later divides or steps by: a codebook whose
// vectors have no length (dimension 0) but carry values passes its checks and then
// divides by zero (SIGFPE) in the residue decoder of the first audio packet. The
// headers are read here, before the library decodes anything, and such a stream is
// refused with the reason.
#include <cstdint>
#include <string>
#include <vector>

namespace pea {

struct VorbisHeaders {
    /// What in the stream's identification or setup header the decoder cannot take
    /// ("" when nothing, or when the headers are too damaged to read: the library then
    /// refuses them itself): block sizes that are not powers of two from 64 to 8192 in
    /// order, a rate or channel count of 0, a codebook with values and no dimension.
    static std::string Problem(const std::vector<uint8_t>& bytes);
};

} // namespace pea
