// Reading the elements of Java arrays that a model object returns: a null
// reference, an array shorter than the caller needs or elements that
// cannot be had raise NtvException with the caller's text and give nothing.
// The elements are copied and released at once.
#pragma once

#include <jni.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace bridge {

std::optional<std::vector<int>> ReadInts(JNIEnv* env, jintArray array, std::size_t atLeast,
                                         const char* message);
std::optional<std::vector<double>> ReadDoubles(JNIEnv* env, jdoubleArray array,
                                               const char* message);

} // namespace bridge
