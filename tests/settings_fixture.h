// What the settings tests share: each test with its own configuration
// directory and working directory, as a fresh process would have them.
#pragma once

#include "core/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace settings_test {

namespace fs = std::filesystem;

inline const char* const NewFile = "[DESKTOP]\n"
                                   "LANGUAGE=0\n"
                                   "VIEWMODE=1\n"
                                   "SHOWCODE=1\n"
                                   "SHOWMEM=1\n"
                                   "SHOWSTACK=1\n"
                                   "\n"
                                   "[SYSTEM]\n"
                                   "RUNMODE=1\n";

inline void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << file;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline fs::path PathOf(const QTemporaryDir& dir) {
    return QFile::encodeName(dir.path()).toStdString();
}

// An empty configuration directory and a working directory of its own, and
// no program data directory (so the shipped language file is not found).
class TSettingsPlaces : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Config.isValid() && Work.isValid());
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
        SavedDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Work.path()));
        SavedDataDirectories = ProgramDataDirectories();
        SetProgramDataDirectories({});
    }
    void TearDown() override {
        SetProgramDataDirectories(SavedDataDirectories);
        QDir::setCurrent(SavedDirectory);
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    }

    fs::path Ini() const { return PathOf(Config) / "Zeb.ini"; }
    fs::path WorkFile(const char* name) const { return PathOf(Work) / name; }

    QTemporaryDir Config, Work;

  private:
    QByteArray SavedConfigHome;
    QString SavedDirectory;
    std::vector<fs::path> SavedDataDirectories;
};

} // namespace settings_test
