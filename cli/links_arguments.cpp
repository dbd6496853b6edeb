/*
 * Turns the `links` options into a LinksRequest in two steps. The constructor binds each option to
 * a member, which CLI11 fills during the parse; request() then selects the pages and works out a
 * root for each. The object must therefore outlive the parse, and request() means something only
 * after it. parseLinksArguments runs both steps on an app of its own.
 */
#include "cli/links_arguments.h"

#include "cli/page_paths.h"

namespace qb::cli {

namespace {

namespace fs = std::filesystem;

// "text|json|csv|junit|markdown".
std::string formatChoices() {
    std::string shown;
    for (const std::string& name : reportFormatNames()) {
        shown += (shown.empty() ? "" : "|") + name;
    }
    return shown;
}

// A folder as the pages' roots are given: absolute, without "." components or a final "/".
fs::path rootFolder(const fs::path& folder) {
    fs::path root = withoutDots(fs::absolute(folder));
    // "/srv/site/" has an empty filename, so its parent, "/srv/site", is taken; "/" is its own
    // root path and stays.
    return root.has_filename() || root == root.root_path() ? root : root.parent_path();
}

} // namespace

LinksArguments::LinksArguments(CLI::App& command) {
    command
        .add_option("--root", root_,
                    "The folder that links starting with \"/\" are taken from, for every page "
                    "(default: the FOLDER a page was found under, or a page's own folder)")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory.description(""));
    command.add_flag("--web", web_, "Also ask the web links (http, https) whether they answer")
        ->disable_flag_override();
    // Set before the option is added, since the help text below quotes it; it also stays the value
    // when --format is not given.
    format_ = reportFormatNames().front();
    command
        .add_option("--format", format_,
                    "The report's form (default " + format_ +
                        "): a line per broken link, JSON, CSV, JUnit XML or a Markdown table")
        ->type_name(formatChoices())
        ->check(CLI::IsMember(reportFormatNames()).description(""));
    command
        .add_option("--output", output_,
                    "Write the report to FILE instead of standard output; it is never one of "
                    "the pages checked")
        ->type_name("FILE");
    verbosity_.addTo(command);
    addPageSelection(command, selection_,
                     "The pages whose links are checked (with -r, folders: the pages under "
                     "them); none is changed");
}

LinksRequest LinksArguments::request() const {
    PageSelection selection = selection_;
    selection.output = output_;
    selection.outputOption = "--output";
    LinksRequest request;
    // Empty stands for no --root, which lets each page fall back to a root of its own below.
    const fs::path root = root_.empty() ? fs::path() : rootFolder(root_);
    for (SelectedPage& page : selectNamedPages(selection)) {
        fs::path path = withoutDots(page.path);
        // For /srv/site/a/b.html: /srv with --root /srv, /srv/site when found under that folder,
        // /srv/site/a when named itself.
        fs::path pageRoot = !root.empty()          ? root
                            : !page.folder.empty() ? rootFolder(page.folder)
                                                   : path.parent_path();
        // Pages and names grow together, so one index serves both; the root is computed before
        // path is moved from.
        request.pages.push_back({std::move(path), std::move(pageRoot)});
        request.names.push_back(std::move(page.named));
    }
    request.format = reportFormatNamed(format_).value_or(ReportFormat::text);
    request.output = output_;
    request.web = web_;
    request.verbosity = verbosity_.verbosity();
    return request;
}

LinksRequest parseLinksArguments(const std::vector<std::string>& arguments) {
    CLI::App command("links", "links");
    const LinksArguments links(command);
    // CLI11 takes a vector's arguments from its back, so {"--web", "a.html"} goes in as {"a.html",
    // "--web"}.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    command.parse(reversed);
    return links.request();
}

} // namespace qb::cli
