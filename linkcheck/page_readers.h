#pragma once

#include "linkcheck/page_links.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qb {

// A page read and taken apart: its links and anchors, or why it could not be read.
struct ReadPage {
    PageLinks links;
    std::exception_ptr error;
};

// Reads pages side by side on threads of their own, in order of their index, at most a few
// pages ahead of the one taken last, so that memory does not grow with the number of pages.
class PageReaders {
  public:
    PageReaders(std::vector<std::filesystem::path> pages, std::size_t threads);
    ~PageReaders(); // stops the threads, which finish the pages they are reading
    PageReaders(const PageReaders&) = delete;
    PageReaders& operator=(const PageReaders&) = delete;

    // The page of the next index, waited for: every index from 0 up, once each.
    ReadPage take();

  private:
    void work();

    std::vector<std::filesystem::path> pages_;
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
