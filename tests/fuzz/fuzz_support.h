// fuzz_support.h -- what every fuzz target shares: the headless platform and a scratch folder
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Starts the headless platform and makes a fresh scratch folder (under /dev/shm when there is one)
// current; returns its path. Call once, from LLVMFuzzerInitialize.
std::string FuzzStart(const char* name);
// Writes the bytes to a file in the current folder, replacing it.
void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);
// Removes the file and the copies kept aside beside it (<path>.bad, .bad2 ...).
void FuzzRemoveFile(const std::string& path);
// Stops the run with a message when a property does not hold, so libFuzzer records the input.
void FuzzCheck(bool holds, const char* what);
