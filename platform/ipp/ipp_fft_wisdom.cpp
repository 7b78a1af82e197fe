// SPDX-License-Identifier: GPL-3.0-or-later
// FFTW's own record ("wisdom") of the fastest plans it found with its patient planner for the real
// transforms of 256, 2048 and 16384 points, out of place on arrays of its allocator, forward
// (r2c) and inverse (c2r): the FFT sizes of the convolution stages. A plan made with the
// estimate planner takes a recorded one where FFTW's build and the processor match it (they run
// about twice as fast as the estimate's, and are made in a fraction of its time); otherwise FFTW
// ignores the record or plans afresh. Recorded with FFTW 3.3.10 on an x86-64 processor with AVX2:
// each size planned with FFTW_PATIENT, then fftwf_export_wisdom_to_string.
#include "platform/ipp/ipp_fft_wisdom.h"

namespace ipp {

const char* fftwPlanRecord() {
    return "(fftw-3.3.10 fftwf_wisdom #x9e7d4dee #xdb14fed1 #x34bf76a4 #xeb6e8fdf\n"
           "  (fftwf_codelet_t2bv_32_avx 0 #x10048 #x10048 #x0 #x1cb7f5f0 #x46f91ed3 #x4b109347 #x5b084ce3)\n"
           "  (fftwf_codelet_n2bv_32_avx 0 #x10048 #x10048 #x0 #xdb39b968 #xc147018f #x3cf3ad8d #x222b5b9c)\n"
           "  (fftwf_codelet_t2fv_4_avx 0 #x11048 #x11048 #x0 #x5d434298 #x88e29877 #xadad8a78 #x52119eab)\n"
           "  (fftwf_codelet_n2fv_32_avx 0 #x11048 #x11048 #x0 #x12d24524 #x289b57fa #x2bd8cbf3 #xaac91103)\n"
           "  (fftwf_codelet_hc2cfdftv_2_sse2 0 #x11048 #x11048 #x0 #x4bb69ce7 #x4599107c #x14ecc846 #x282ba2c3)\n"
           "  (fftwf_codelet_n2fv_32_avx 0 #x11048 #x11048 #x0 #x59125251 #x00d13d80 #xcbec1f05 #x6208b997)\n"
           "  (fftwf_codelet_hc2cfdftv_2_sse2 0 #x11048 #x11048 #x0 #xf457cfc7 #xf42117a4 #x48772d54 #x772e7810)\n"
           "  (fftwf_codelet_t2bv_32_avx 0 #x10048 #x10048 #x0 #xd86f0fcc #x804581bb #x5ccfdfba #x14108c49)\n"
           "  (fftwf_codelet_r2cbIII_2 2 #x10048 #x10048 #x0 #xf99977a6 #x2562f752 #xa5b49120 #x0b313dd4)\n"
           "  (fftwf_codelet_t2fv_32_avx 0 #x11048 #x11048 #x0 #xc6ca45ce #xf08c5f4a #x61a53ade #xe5e374c8)\n"
           "  (fftwf_codelet_t2bv_8_avx 0 #x10048 #x10048 #x0 #xf06b0ac4 #x8ab72ac2 #x63b670d4 #xf83e4dff)\n"
           "  (fftwf_codelet_r2cb_2 2 #x10048 #x10048 #x0 #xbf76898c #x7d78c8ce #x8377740c #x9d79896b)\n"
           "  (fftwf_codelet_r2cfII_2 2 #x11048 #x11048 #x0 #xf4706e13 #x6e8bbca0 #x9c704b36 #x8e8181fc)\n"
           "  (fftwf_codelet_t2fv_4_avx 0 #x11048 #x11048 #x0 #x8f86ac3f #x7cc3d8db #xc7865ecc #xea8b825e)\n"
           "  (fftwf_codelet_t2bv_16_avx 0 #x10048 #x10048 #x0 #xdecbd8fc #x48c91b31 #x1e3d2434 #xc732f759)\n"
           "  (fftwf_dft_vrank_geq1_register 0 #x10048 #x10048 #x0 #x8b45f446 #x3c62a726 #x99e0bb21 #x774a2e23)\n"
           "  (fftwf_codelet_n2bv_8_avx 0 #x10048 #x10048 #x0 #xbd7ff304 #x3b08865b #x47962b2b #xd1189ffa)\n"
           "  (fftwf_codelet_r2cfII_2 2 #x11048 #x11048 #x0 #x78aa2edd #x9920177e #x55c86af7 #xf9c4659a)\n"
           "  (fftwf_codelet_r2cf_2 2 #x11048 #x11048 #x0 #x8e209cc3 #xb73fb8af #xf6fd0764 #x38ad5ed5)\n"
           "  (fftwf_codelet_hc2cbdftv_2_sse2 0 #x10048 #x10048 #x0 #x1f5f22d9 #xed218381 #x10c9c094 #xe9e7bb90)\n"
           "  (fftwf_codelet_n2bv_32_avx 0 #x10048 #x10048 #x0 #x9eb2edbf #x922114ae #xb3ba36b9 #x31dd942c)\n"
           "  (fftwf_codelet_hc2cbdftv_2_sse2 0 #x10048 #x10048 #x0 #x8aca1ed4 #xcecda7ff #xd608cfd5 #xa46252f3)\n"
           "  (fftwf_codelet_r2cb_2 2 #x10048 #x10048 #x0 #x47168e7b #xed4b14f8 #xcd14ccbd #xebfeb361)\n"
           "  (fftwf_codelet_t1fv_64_avx 0 #x11048 #x11048 #x0 #x697b20b6 #x6432f0af #xb6a1bcf0 #x310827eb)\n"
           "  (fftwf_codelet_r2cf_2 2 #x11048 #x11048 #x0 #x1317ebd7 #x743067ee #xcc1b5cfc #x05fb616a)\n"
           "  (fftwf_codelet_r2cbIII_2 2 #x10048 #x10048 #x0 #xc266d7ae #xcc604c28 #xabefc5b9 #x5c765009)\n"
           "  (fftwf_codelet_n2fv_32_avx 0 #x11048 #x11048 #x0 #x407181dc #x8a77cb1e #xa88df8c5 #xa32373b5)\n"
           "  (fftwf_codelet_hc2cfdftv_2_sse2 0 #x11048 #x11048 #x0 #xc447d79d #x3bb36c12 #x2e7c8386 #xc241521c)\n"
           "  (fftwf_dft_vrank_geq1_register 0 #x11048 #x11048 #x0 #x0ff43e78 #x6b1e1618 #x048822cb #x92d4b179)\n"
           "  (fftwf_codelet_r2cfII_2 2 #x11048 #x11048 #x0 #xa7551595 #x98cafec7 #xc5d2991d #xa7a13b88)\n"
           "  (fftwf_codelet_hc2cbdftv_2_sse2 0 #x10048 #x10048 #x0 #xd9d6a831 #xbe5a39ac #x2e0f46d1 #xfe02dec6)\n"
           "  (fftwf_codelet_r2cf_2 2 #x11048 #x11048 #x0 #xc4589152 #x2c904887 #x3df0c9d3 #x054d1070)\n"
           "  (fftwf_codelet_r2cb_2 2 #x10048 #x10048 #x0 #x87fbdeeb #xf9c66fd5 #x6ca0eba9 #x25f0fb86)\n"
           "  (fftwf_codelet_r2cbIII_2 2 #x10048 #x10048 #x0 #x1cdcbb11 #x610ef8f4 #xf6e536ee #x4736c58d)\n"
           ")\n";
}

} // namespace ipp
