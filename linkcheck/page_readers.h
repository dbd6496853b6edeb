#pragma once

#include "linkcheck/link_value.h"
#include "linkcheck/local_link.h"
#include "linkcheck/page_links.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qb {

// A page to read: its path (absolute, lexically normal) and the root of its links.
struct PageToRead {
    std::string path;
    std::string root;
};

// A link of a page read, sorted and, when local, resolved.
struct ReadLink {
    FoundLink found;
    LinkKind kind = LinkKind::skipped;
    LocalLink local; // for LinkKind::local
};

// A page read and taken apart: its links and anchors, or why it could not be read.
struct ReadPage {
    std::vector<ReadLink> links;
    std::vector<std::string> anchors;
    std::exception_ptr error;
};

// Reads pages side by side on threads of their own, in order of their index, at most a few
// pages ahead of the one taken last, so that memory does not grow with the number of pages.
// Their links are sorted and resolved there too: only what needs the table of targets is left
// to the thread that takes them.
class PageReaders {
  public:
    PageReaders(std::vector<PageToRead> pages, std::size_t threads);
    ~PageReaders(); // stops the threads, which finish the pages they are reading
    PageReaders(const PageReaders&) = delete;
    PageReaders& operator=(const PageReaders&) = delete;

    // The page of the next index, waited for: every index from 0 up, once each.
    ReadPage take();

  private:
    void work();

    std::vector<PageToRead> pages_;
    std::size_t ahead_; // pages read but not taken, at most
    std::mutex mutex_;
    std::condition_variable readyOrRoom_;
    std::map<std::size_t, ReadPage> ready_;
    std::size_t nextToRead_ = 0;
    std::size_t nextToTake_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace qb
