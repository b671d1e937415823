#include "tools/odds/cli/output_file.h"

#include "game/file_error.h"
#include "tools/odds/cli/command_line.h"
#include "tools/odds/cli/output_target.h"
#include "tools/odds/cli/translation.h"
#include "tools/odds/report/text_format.h"

#include <iostream>
#include <system_error>
#include <utility>

namespace vokarin::odds {
namespace {

namespace fs = std::filesystem;

// As many links in a row as the kernel follows before it reports a loop.
constexpr int maxLinkHops = 40;

// Where the links of the name lead, in full, to say so in a message: each
// link read in turn, so that a link to nothing names the missing file too.
// Empty when the name is no link or the links cannot be read.
fs::path whereLinksLead(fs::path path) {
    std::error_code error;
    int hop = 0;
    for (; hop < maxLinkHops && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path pointsTo = fs::read_symlink(path, error);
        if (error) {
            return {};
        }
        path = pointsTo.is_absolute() ? pointsTo : path.parent_path() / pointsTo;
    }
    const fs::path full = fs::weakly_canonical(path, error);
    return hop == 0 || error ? fs::path() : full;
}

// The path as UTF-8 text, the tool's own, on every system.
std::string utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// "cannot write 'NAME': WHY", and where the name is a link, the file it
// leads to, so that the message names what would have been written.
OutputError cannotWrite(const std::string& name, const fs::path& path, const std::string& why) {
    const fs::path leadsTo = whereLinksLead(path);
    const std::string head = leadsTo.empty() ? format(tr("cannot write '%s'"), name.c_str())
                                             : format(tr("cannot write '%s' (a link to '%s')"),
                                                      name.c_str(), utf8Of(leadsTo).c_str());
    return OutputError(head + ": " + why);
}

} // namespace

std::string cannotWriteStandardOutput() {
    return tr("cannot write standard output");
}

OutputFile::OutputFile(std::string name) : name_(std::move(name)), path_(argumentPath(name_)) {
    if (toStandardOutput()) {
        return;
    }
    try {
        output_target::Target target = output_target::check(path_);
        seen_ = target.seen;
        stream_ = target.stream;
    } catch (const FileError& error) {
        throw cannotWrite(name_, path_, output_target::reason(error));
    }
}

OutputFile::~OutputFile() {
    output_target::close(stream_);
}

void OutputFile::write(std::string_view document) {
    if (toStandardOutput()) {
        std::cout.write(document.data(), static_cast<std::streamsize>(document.size()));
        return;
    }
    try {
        if (stream_ >= 0) {
            output_target::writeAndClose(std::exchange(stream_, -1), document);
        } else {
            file_access::writeAll(path_, document, seen_);
        }
    } catch (const FileError& error) {
        throw cannotWrite(name_, path_, output_target::reason(error));
    }
}

} // namespace vokarin::odds
