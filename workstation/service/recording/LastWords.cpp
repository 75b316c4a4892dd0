// What a command printed last on standard error, fit for the log.
#include "service/recording/LastWords.h"

#include <algorithm>

#include "service/recording/SourceName.h"

namespace workstation::service::recording {
namespace {

constexpr std::size_t lineCount = 3;
constexpr std::size_t longestLine = 200;
constexpr std::size_t shortestSecret = 4;

// Bytes of a line that are kept: secrets are looked for before it is shortened.
constexpr std::size_t keptSize = 4096;

std::vector<std::string> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string> words;
    while (!text.empty()) {
        std::size_t const size = std::min(text.find_first_of(separators), text.size());
        if (size > 0) {
            words.emplace_back(text.substr(0, size));
        }
        text.remove_prefix(std::min(size + 1, text.size()));
    }
    return words;
}

// The user and the password of an address like rtsp://user:password@host/path.
std::vector<std::string> Credentials(std::string const& address) {
    std::size_t const scheme = address.find("://");
    std::size_t const end = address.rfind('@');
    if (scheme == std::string::npos || end == std::string::npos || end < scheme + 3) {
        return {};
    }
    return Split(std::string_view(address).substr(scheme + 3, end - scheme - 3), ":");
}

} // namespace

LastWords::LastWords(std::string_view command) {
    std::string const program = ProgramName(command);
    for (std::string const& word : Split(command, " \t\n'\"=;|&<>()")) {
        bool const isProgram = word.substr(word.rfind('/') + 1) == program;
        if (word.size() >= shortestSecret && word[0] != '-' && !isProgram) {
            secrets_.push_back(word);
        }
        auto const credentials = Credentials(word);
        secrets_.insert(secrets_.end(), credentials.begin(), credentials.end());
    }
    std::ranges::stable_sort(secrets_, std::greater(), &std::string::size);
}

void LastWords::Add(std::string_view text) {
    for (char const character : text) {
        if (character == '\n' || character == '\r') {
            EndLine();
        } else if (line_.size() < keptSize) {
            line_ += character;
        }
    }
}

std::vector<std::string> LastWords::Lines() const {
    LastWords all = *this;
    all.EndLine();
    std::vector<std::string> shown;
    for (std::string const& line : all.lines_) {
        shown.push_back(Shown(line));
    }
    return shown;
}

void LastWords::Clear() {
    lines_.clear();
    line_.clear();
}

void LastWords::EndLine() {
    if (!line_.empty()) {
        lines_.push_back(line_);
        line_.clear();
    }
    if (lines_.size() > lineCount) {
        lines_.pop_front();
    }
}

std::string LastWords::Shown(std::string line) const {
    for (std::string const& secret : secrets_) {
        for (std::size_t found = line.find(secret); found != std::string::npos;
             found = line.find(secret, found + 3)) {
            line.replace(found, secret.size(), "***");
        }
    }
    std::ranges::replace_if(
        line, [](unsigned char character) { return character < ' ' || character == 127; }, '?');
    return line.substr(0, longestLine);
}

} // namespace workstation::service::recording
