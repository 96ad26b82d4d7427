// Start-up time of the game against startup_baseline, a GLUT + ALUT program
// that draws the same kinds of first frame (a lit, textured quad and a lit
// sphere), so the ratio shows the time the game itself adds.
//
// Each run is timed from just before fork() to the first swap, which the
// preloaded swap probe waits for at the X server, logs on the monotonic clock
// and ends the process at. Game and baseline runs alternate, each pair in the
// other order from the last; the first pair only warms the page cache and
// Mesa's shader cache and is not counted. The ratio's spread over the pairs is
// printed with it: on a machine others load, a change smaller than that spread
// is not seen. Beside the times, figures the machine's load does not move: the
// shared objects loaded by the first swap (from the probe) and the page faults
// taken (from the process's resource use).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double nowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The value below which `share` of the sorted `v` lies (nearest rank).
double quantile(std::vector<double> v, double share)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(share * double(v.size() - 1) + 0.5))];
}

struct Start {
    double ms = -1;   // fork to the first swap; negative when it did not swap within the time limit or failed
    int objects = 0;  // shared objects loaded at the first swap
    long faults = 0;  // page faults, minor and major, up to the first swap
};

// One start of `program` up to its first swap.
Start timeStartup(const std::string& program, const std::string& workDir, const std::string& preload,
                  const std::string& log)
{
    std::remove(log.c_str());
    Start result;
    const double start = nowSeconds();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return result;
    }
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv("KELVARINE_SWAP_LOG", log.c_str(), 1);
        setenv("KELVARINE_EXIT_AT_FIRST_SWAP", "1", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage use{};
    pid_t done = 0;
    for (int waited = 0; waited < 3000 && done == 0; ++waited) {
        done = wait4(pid, &status, WNOHANG, &use);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        std::fprintf(stderr, "bench_startup: %s did not swap within 30 s\n", program.c_str());
        return result;
    }
    std::ifstream in(log);
    unsigned long long swaps = 0;
    double swapped = 0;
    if (!(in >> swaps >> swapped >> result.objects) || swaps != 1) {
        std::fprintf(stderr, "bench_startup: %s ended without a swap (status %d)\n", program.c_str(), status);
        return result;
    }
    result.faults = use.ru_minflt + use.ru_majflt;
    result.ms = (swapped - start) * 1000.0;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_startup GAME BASELINE WORKDIR PRELOAD REPS\n");
        return 2;
    }
    const std::string game = argv[1], baseline = argv[2], workDir = argv[3], preload = argv[4];
    const int reps = std::atoi(argv[5]);
    char dirTemplate[] = "/tmp/bench_startup.XXXXXX";
    if (reps < 1 || mkdtemp(dirTemplate) == nullptr) {
        std::fprintf(stderr, "bench_startup: need REPS >= 1 and a temporary folder\n");
        return 2;
    }
    const std::string log = std::string(dirTemplate) + "/swap.log";

    std::vector<double> gameMs, baseMs, ratios, gameFaults, baseFaults;
    int gameObjects = 0, baseObjects = 0;
    for (int r = 0; r <= reps; ++r) {
        // Alternate which goes first, so neither always follows the other.
        const bool gameFirst = r % 2 == 0;
        Start g, b;
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == gameFirst)
                g = timeStartup(game, workDir, preload, log);
            else
                b = timeStartup(baseline, workDir, preload, log);
        }
        if (g.ms < 0 || b.ms < 0) {
            std::remove(log.c_str());
            rmdir(dirTemplate);
            return 1;
        }
        if (r == 0)
            continue;  // warm-up pair
        gameMs.push_back(g.ms);
        baseMs.push_back(b.ms);
        ratios.push_back(g.ms / b.ms);
        gameFaults.push_back(double(g.faults));
        baseFaults.push_back(double(b.faults));
        gameObjects = g.objects;
        baseObjects = b.objects;
        std::printf("rep %2d: game %.1f ms, baseline %.1f ms, ratio %.3f\n", r, g.ms, b.ms, g.ms / b.ms);
    }
    std::remove(log.c_str());
    std::remove((log + ".tmp").c_str());
    rmdir(dirTemplate);
    std::printf("startup_ms: %.1f\n", median(gameMs));
    std::printf("startup_baseline_ms: %.1f\n", median(baseMs));
    std::printf("startup_ratio: %.3f\n", median(ratios));
    std::printf("startup_ratio_spread: %.3f-%.3f middle half, %.3f-%.3f all, over %d pairs\n", quantile(ratios, 0.25),
                quantile(ratios, 0.75), quantile(ratios, 0), quantile(ratios, 1), reps);
    std::printf("startup_objects: %d (baseline %d)\n", gameObjects, baseObjects);
    std::printf("startup_page_faults: %.0f (baseline %.0f)\n", median(gameFaults), median(baseFaults));
    return 0;
}
