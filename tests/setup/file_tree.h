/*
 * Builds folder trees on disk from a map and reads them back into the same form, so a test can
 * compare a whole folder in one step. The order in which the system lists entries does not matter,
 * since the map sorts by path.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

// A folder's contents as relative path -> bytes; a folder maps to "<folder>".
using FileTree = QMap<QString, QByteArray>;

inline const QByteArray kFolder = QByteArrayLiteral("<folder>");

// Creates the entries of `tree` below `root`.
inline void writeTree(const QString& root, const FileTree& tree) {
    for (auto entry = tree.cbegin(); entry != tree.cend(); ++entry) {
        const QString path = QDir(root).filePath(entry.key());
        if (entry.value() == kFolder) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Parents are made as needed, so "e/f.txt" needs no entry for "e", though readTree will
        // list it.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(entry.value()), entry.value().size());
    }
}

// Every entry below `root`, hidden ones included.
inline FileTree readTree(const QString& root) {
    FileTree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened stays in the tree under a marker, so the comparison shows
        // it.
        tree[QDir(root).relativeFilePath(path)] =
            it.fileInfo().isDir()
                ? kFolder
                : (file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
    }
    return tree;
}
