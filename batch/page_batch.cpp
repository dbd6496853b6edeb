/*
 * Hands a list of pages to a run built from the stored setup, or rewrites one page or descriptor
 * straight into the caller's writer. Both single-page paths open the reader, find the encoding,
 * set it on reader and writer alike, and only then call the command. They make no page entry and
 * do not consult the setup, so its stop flag has no effect there.
 */
#include "batch/page_batch.h"

#include "batch/batch_run.h"
#include "pageio/page_checks.h"

#include <cstdint>

namespace qb {

PageBatch::PageBatch(BatchSetup setup) : setup_(setup) {}

PageBatch::Result PageBatch::run(const std::vector<std::filesystem::path>& pages,
                                 PageRewrite& command) {
    return BatchRun(setup_, command).run(pages);
}

bool PageBatch::rewriteInto(const std::filesystem::path& selected, PageRewrite& command,
                            ByteWriter& out, PageOutcome& outcome) {
    requireNotBackup(selected);
    const PageTarget target = resolvePage(selected);
    // Unlike openPage, nothing skips a folder first, so it meets this check too.
    requireRegularFile(selected, target.status);
    PageJob job;
    job.selected = selected;
    job.page = target.path;
    job.scratchFolder = std::filesystem::temp_directory_path();
    outcome.page = selected;
    outcome.bytesBefore = static_cast<std::uint64_t>(target.status.st_size);
    TextReader in;
    in.open(target.path, outcome.bytesBefore);
    const WideEncoding encoding = textPageEncoding(target.path, in);
    in.decodeAs(encoding);
    out.encodeAs(encoding);
    const bool rewritten = command.rewrite(job, in, out, outcome);
    in.close();
    return rewritten;
}

std::uint64_t PageBatch::rewriteStreamInto(int fd, const std::filesystem::path& name,
                                           const std::filesystem::path& folder,
                                           PageRewrite& command, ByteWriter& out) {
    PageJob job;
    job.selected = name;
    // Folder "/a" with name "b" gives "/a/b"; an absolute name would replace the folder
    // altogether.
    job.page = folder / name;
    job.scratchFolder = std::filesystem::temp_directory_path();
    TextReader in;
    in.attach(fd, name);
    const WideEncoding encoding = streamEncoding(in);
    in.decodeAs(encoding);
    out.encodeAs(encoding);
    PageOutcome outcome;
    outcome.page = name;
    command.rewrite(job, in, out, outcome);
    in.close();
    return in.bytesTaken();
}

} // namespace qb
