/*
 * Gives a test a throwaway home through the environment of the test process itself. The
 * constructor sets the variables first, then creates the folders and the file that lookups through
 * them will meet, so an object must exist before the tested code reads them. The destructor
 * removes the folder but leaves the variables set.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A fresh home folder for one test. HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into it, and
// its user-dirs.dirs names a desktop and a quick launch folder, both existing.
class TestHome {
  public:
    TestHome() {
        QVERIFY(dir_.isValid());
        qputenv("HOME", QFile::encodeName(path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(desktop()));
        QVERIFY(QDir().mkpath(quickLaunch()));
        writeUserDirs("# written by xdg-user-dirs-update\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                      "XDG_QUICKLAUNCH_DIR=\"$HOME/Quick Launch\"\n");
    }

    // Only joins names and creates nothing; the applications folder, for one, does not exist until
    // a test or the tested code makes it.
    QString path(const QString& below = QString()) const {
        return below.isEmpty() ? dir_.path() : dir_.filePath(below);
    }
    QString desktop() const { return path(QStringLiteral("Desktop")); }
    QString quickLaunch() const { return path(QStringLiteral("Quick Launch")); }
    QString applications() const { return path(QStringLiteral("data/applications")); }

    // Replaces the whole file, so a test can call this again with a text of its own.
    void writeUserDirs(const QByteArray& text) const {
        QVERIFY(QDir().mkpath(path(QStringLiteral("config"))));
        QFile file(path(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

  private:
    QTemporaryDir dir_;
};
