// Runs a fuzz target over saved inputs, so the targets build and run in every
// build, not only with a fuzzing compiler. Arguments are files or folders; a
// folder's files run in name order.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

namespace fs = std::filesystem;

// The path in UTF-8 for the log: path::c_str() is wide on Windows.
std::string printable(const fs::path &path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool runFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", printable(path).c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "running %s (%zu bytes)\n", printable(path).c_str(), bytes.size());
    // An empty vector's data() may be null; the target gets a valid pointer either way.
    static const uint8_t none = 0;
    const auto *data = bytes.empty() ? &none : reinterpret_cast<const uint8_t *>(bytes.data());
    LLVMFuzzerTestOneInput(data, bytes.size());
    return true;
}

std::vector<fs::path> inputsOf(const fs::path &folder) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    int ran = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code error;
        const std::vector<fs::path> files = fs::is_directory(arg, error) ? inputsOf(arg) : std::vector<fs::path>{arg};
        for (const fs::path &file : files) {
            if (!runFile(file))
                return 1;
            ++ran;
        }
    }
    std::fprintf(stderr, "%d inputs ran\n", ran);
    // An empty corpus would make the test pass without running the target.
    return ran > 0 ? 0 : 1;
}
