// Runs a fuzz target once over saved inputs, without libFuzzer: every file of the target's corpus and
// regression folders, or the files and folders given as arguments. A failing input stops the run the way
// it stops the fuzzer (an abort or a sanitizer report); the line naming it comes first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void collect(const std::filesystem::path& path, std::vector<std::filesystem::path>* files) {
    if (std::filesystem::is_directory(path)) {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
                entries.push_back(entry.path());
            }
        }
        std::sort(entries.begin(), entries.end());
        files->insert(files->end(), entries.begin(), entries.end());
    } else if (std::filesystem::is_regular_file(path)) {
        files->push_back(path);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::vector<std::filesystem::path> files;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            collect(argv[i], &files);
        }
    } else {
        collect(STAMPDESK_FUZZ_CORPUS, &files);
        collect(STAMPDESK_FUZZ_REGRESSIONS, &files);
    }
    if (files.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const auto& file : files) {
        std::printf("%s\n", file.string().c_str());
        std::fflush(stdout);
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
