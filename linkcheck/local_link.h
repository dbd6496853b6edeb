#pragma once

#include "linkcheck/link_value.h"

#include <string>
#include <string_view>

namespace qb {

// Where a local link leads, worked out from the page and the link alone (no file system asked),
// so that the pages' readers can do it side by side.
struct LocalLink {
    enum class Kind {
        samePage, // no path: the page itself
        file,     // `target`
        cannotBe, // a path no file can have (a NUL byte), or outside the root
    };
    Kind kind = Kind::samePage;
    std::string target;    // the absolute path, "." and ".." resolved, for Kind::file
    std::string base;      // the folder the path is taken from (the root, or the page's folder)
    std::string below;     // the link's path below `base`
    bool fromRoot = false; // the link's path starts with "/"
    // The fragment, when it is to be looked for: not empty, not "top".
    std::string fragment;
    bool fragmentMatters = false;
};

// Resolves a local link found in `page` (absolute, lexically normal). A path starting with "/"
// is taken from `root`, outside which nothing is found; an empty root stands for the machine's
// whole file system, "/". The result holds views of the three arguments.
LocalLink resolveLocal(std::string_view page, std::string_view root, const LinkParts& link);

// An absolute path with "." and ".." resolved and repeated "/" made one, by its text alone; a
// final "/" is kept, since "page.htm/" names no file.
std::string normalPath(std::string_view path);

// Whether `path` (lexically normal) is `root` or lies below it.
bool isWithin(std::string_view path, std::string_view root);

} // namespace qb
