#pragma once

// The 80-bit extended format in software: a binary float with the x87
// format's 64-bit significand and exponent range, every operation correctly
// rounded to nearest with ties to even. The score's arithmetic uses it where
// the compiler's long double is another format.

#include <boost/multiprecision/cpp_bin_float.hpp>

using SoftwareExtended = boost::multiprecision::cpp_bin_float_double_extended;
