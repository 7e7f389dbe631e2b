// cantorel-song: turns Standard MIDI and karaoke files into songs, songs into MIDI files, and
// checks songs for what the player would ignore or get wrong.

#include "files/midi/SmfReader.h"
#include "files/midi/SongCheck.h"
#include "files/midi/SongExport.h"
#include "files/midi/SongImport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Exit codes: 0 for success, 1 for a failed step or any check findings, 2 for bad command-line
// usage.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage:\n"
    "  cantorel-song import IN.mid|IN.kar OUT.ppr [--grid N]\n"
    "      convert a Standard MIDI or karaoke file into a song; N steps per whole note\n"
    "      (8: a step is an eighth note, the default; 16: a sixteenth; 4: a quarter)\n"
    "  cantorel-song export IN.ppr OUT.mid\n"
    "      write a song as a Standard MIDI File\n"
    "  cantorel-song check IN.ppr\n"
    "      list what the player would ignore or get wrong in a song\n"
    "exit codes: 0 done, 1 an error or findings, 2 wrong usage\n";

// Prints the problem and then the full usage text to stderr, and returns the usage exit code for
// the caller to return from main.
int usage(const std::string& problem) {
    std::fprintf(stderr, "cantorel-song: %s\n%s", problem.c_str(), kUsage);
    return kExitUsage;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "cantorel-song: %s\n", message.c_str());
    return kExitFailed;
}

// Warnings go to stderr, one line each, so stdout stays free for check findings.
void printWarnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "cantorel-song: warning: %s\n", warning.c_str());
    }
}

// The whole file is written under a temporary name and then renamed, so a failed write never
// leaves half a file.
bool writeWhole(const std::string& path, const char* data, size_t size, std::string& error) {
    QSaveFile file(QString::fromStdString(path));
    // The short-circuit order means commit is only reached after a complete write. A short write
    // or a failed open leaves commit uncalled, and nothing replaces the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size) ||
        !file.commit()) {
        error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

// Accepts one or two digits only, so stoi can neither throw nor overflow: "16" passes, while "+8",
// "100" and "" are rejected. grid is assigned before the range check, so on false it may hold 0.
bool parseGrid(const std::string& text, int& grid) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    grid = std::stoi(text);
    return grid >= 1 && grid <= cantorel::midi::kMaxGrid;
}

int runImport(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    cantorel::midi::ImportOptions options;
    // Options may appear anywhere among the paths: "a.mid --grid 16 b.ppr" yields the paths a.mid
    // and b.ppr with a grid of 16.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--grid") {
            if (i + 1 >= args.size() || !parseGrid(args[i + 1], options.grid)) {
                return usage("--grid needs a number of steps per whole note from 1 to " +
                             std::to_string(cantorel::midi::kMaxGrid));
            }
            // Skips the value that --grid consumed.
            ++i;
        } else if (args[i].rfind("--", 0) == 0) {
            return usage("unknown option " + args[i]);
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) {
        return usage("import needs an input and an output file");
    }
    const cantorel::midi::ReadResult read = cantorel::midi::readSmfFile(paths[0]);
    if (!read.ok) {
        return failure(paths[0] + ": " + read.message);
    }
    // The fallback title is the input name without its last suffix: "my.song.kar" gives "my.song".
    options.fallbackTitle = QFileInfo(QString::fromStdString(paths[0])).completeBaseName().toStdString();
    const cantorel::midi::ImportResult song = cantorel::midi::importSong(read.file, options);
    // Warnings are printed before the ok check, so they also appear when the import fails.
    printWarnings(song.warnings);
    if (!song.ok) {
        return failure(paths[0] + ": " + song.message);
    }
    std::string error;
    if (!writeWhole(paths[1], song.songText.data(), song.songText.size(), error)) {
        return failure(error);
    }
    return kExitOk;
}

int runExport(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return usage("export needs an input and an output file");
    }
    const cantorel::midi::ExportResult midi = cantorel::midi::exportSong(args[0]);
    printWarnings(midi.warnings);
    if (!midi.ok) {
        return failure(args[0] + ": " + midi.message);
    }
    std::string error;
    // The exported bytes are passed to writeWhole as chars for QSaveFile.
    if (!writeWhole(args[1], reinterpret_cast<const char*>(midi.bytes.data()), midi.bytes.size(), error)) {
        return failure(error);
    }
    return kExitOk;
}

int runCheck(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return usage("check needs one song file");
    }
    const cantorel::midi::CheckResult check = cantorel::midi::checkSong(args[0]);
    if (!check.ok) {
        return failure(check.message);
    }
    // Each finding is printed to stdout as "file: [section] key: message", with the key and its
    // space left out when the key is empty.
    for (const cantorel::midi::Finding& finding : check.findings) {
        const std::string where = "[" + finding.section + "]" + (finding.key.empty() ? "" : " " + finding.key);
        std::printf("%s: %s: %s\n", args[0].c_str(), where.c_str(), finding.message.c_str());
    }
    // Any finding makes the exit code 1, the same code a failed check gives.
    return check.findings.empty() ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage("no command given");
    }
    const std::string command = argv[1];
    // Everything after the command word is passed on, so each subcommand counts only its own
    // arguments.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "import") {
        return runImport(args);
    }
    if (command == "export") {
        return runExport(args);
    }
    if (command == "check") {
        return runCheck(args);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        // Help goes to stdout with success, unlike usage errors, which go to stderr with code 2.
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    return usage("unknown command " + command);
}
