#include "tools/odds/cli/output_file.h"

#include "game/file_error.h"
#include "tools/odds/cli/output_target.h"
#include "tools/odds/cli/translation.h"
#include "tools/odds/report/text_format.h"

#include <iostream>
#include <system_error>
#include <utility>

namespace vokarin::odds {
namespace {

// "cannot write 'NAME': WHY", and where the name is a link, the file it
// leads to, so that the message names what would have been written.
OutputError cannotWrite(const std::string& name, const std::filesystem::path& path,
                        const std::string& why) {
    std::error_code error;
    const bool link = std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
    const std::filesystem::path leadsTo =
        link ? std::filesystem::weakly_canonical(path, error) : std::filesystem::path();
    const std::string head =
        link && !error
            ? format(tr("cannot write '%s' (a link to '%s')"), name.c_str(), leadsTo.string().c_str())
            : format(tr("cannot write '%s'"), name.c_str());
    return OutputError(head + ": " + why);
}

} // namespace

std::string cannotWriteStandardOutput() {
    return tr("cannot write standard output");
}

OutputFile::OutputFile(std::string name) : name_(std::move(name)), path_(name_) {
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
