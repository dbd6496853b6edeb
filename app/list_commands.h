#pragma once

#include <filesystem>

namespace qb::app {

class FileListBox;

// Runs `action` (a file command, file_commands.h) on the full path of every selected entry of
// `list` that is a file, in list order, making each entry current first. Shows "Вы не выбрали
// файл!" and returns false when no file is selected. A file that fails ends the command: the
// report names it and why, and how many of the selected files after it were left as they were;
// the files before it stay done. Returns true once the command has run, whether or not a file
// failed: the list is then older than its folder.
bool runOnSelectedFiles(FileListBox& list, void (*action)(const std::filesystem::path& file));

} // namespace qb::app
