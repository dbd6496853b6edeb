/*
 * Declares the options of `remove-ads` on a CLI11 app and turns what was parsed into a request.
 * The constructor binds the options to members, so parsing has to come after it and before
 * request(), and the object must stay alive until then. request() refuses unusable marker texts
 * first, then selects the pages and gathers the rest.
 */
#include "cli/remove_ads_arguments.h"

namespace qb::cli {

namespace {

constexpr const char* kWithoutBrackets = ": give the comment without its angle brackets";

} // namespace

RemoveAdsArguments::RemoveAdsArguments(CLI::App& command)
    : startText_(kDefaultStartText), endText_(kDefaultEndText) {
    // The defaults are already in the members, so the help text can quote them, and an option that
    // is not given leaves its default standing.
    command
        .add_option("--start", startText_,
                    "The comment that opens the block, without its \"<\" and \">\" (default \"" +
                        startText_ + "\")")
        ->type_name("TEXT");
    command
        .add_option("--end", endText_,
                    "The comment that closes the block, without its \"<\" and \">\" (default \"" +
                        endText_ + "\")")
        ->type_name("TEXT");
    backups_.addTo(command);
    preview_.addTo(command);
    verbosity_.addTo(command);
    addPageSelection(command, selection_,
                     "The pages to free of the block, in place (with -r, folders too)");
}

RemoveAdsRequest RemoveAdsArguments::request() const {
    if (startText_.empty() || endText_.empty()) {
        // An empty text leaves the marker "<" alone, which begins every tag of a page.
        throw CLI::ValidationError(startText_.empty() ? "--start" : "--end",
                                   "the text may not be empty");
    }
    // Only "<" is refused here: a start text such as "ad>x" passes, while the same end text is
    // refused below.
    if (startText_.find('<') != std::string::npos) {
        throw CLI::ValidationError("--start",
                                   std::string("the text may not hold \"<\"") + kWithoutBrackets);
    }
    if (endText_.find_first_of("<>") != std::string::npos) {
        throw CLI::ValidationError("--end", std::string("the text may not hold \"<\" or \">\"") +
                                                kWithoutBrackets);
    }
    RemoveAdsRequest request;
    // The texts come from the terminal in UTF-8; a page in Windows-1251 writes them its way.
    request.markers = adMarkersFromUtf8(startText_, endText_);
    request.pages = selectPages(selection_);
    request.preview = preview_.mode();
    request.verbosity = verbosity_.verbosity();
    request.backups = backups_.mode();
    return request;
}

RemoveAdsRequest parseRemoveAdsArguments(const std::vector<std::string>& arguments) {
    CLI::App command("remove-ads", "remove-ads");
    const RemoveAdsArguments removeAds(command);
    // CLI11 takes a vector of arguments from its back, so {"--start", "x", "a.htm"} is handed over
    // as {"a.htm", "x", "--start"}.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    command.parse(reversed);
    return removeAds.request();
}

} // namespace qb::cli
