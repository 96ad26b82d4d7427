/* Preloaded into the game by end-to-end tests and benchmarks: watches glXSwapBuffers.
 *
 * KELVARINE_SWAP_LOG names a file that receives "SWAPS SECONDS" (seconds on the
 * monotonic clock), rewritten through a rename so a reader always sees a whole
 * line, at most ten times a second. With KELVARINE_EXIT_AT_FIRST_SWAP set, the
 * first swap is waited for at the X server, logged with a third number, the
 * shared objects loaded by then (the program, the libraries and this probe), and
 * the process ends there: that is the moment a start-up measurement stops its clock.
 *
 * KELVARINE_FRAME_REQUEST names a file: when it exists at a swap, the frame about
 * to be shown is read back from the back buffer into "<name>.ppm" (top row first,
 * written through a rename) and the request is removed. Some drivers' pictures
 * never reach the X server's screenshots; this reads what the game drew.
 *
 * KELVARINE_SWAP_GATE names a file holding a number: once that many swaps are
 * done the game waits in its swap, the count just written to the log, until the
 * number grows or the file goes, with the count in "<name>.held". What the game
 * does per frame (the sphere's bounce) then stands still while a test queues
 * input, and moves on by exactly the frames the test lets through. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static unsigned long long swaps;
static double last_report = -1;

static double now_seconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static int count_object(struct dl_phdr_info* info, size_t size, void* count)
{
    (void)info;
    (void)size;
    ++*(int*)count;
    return 0;
}

/* Writes "SWAPS SECONDS", and " OBJECTS" when objects >= 0. */
static void report(double now, int objects)
{
    const char* path = getenv("KELVARINE_SWAP_LOG");
    if (!path || !*path)
        return;
    char tmp[4096];
    if (snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp)
        return;
    int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[96];
    int n = objects >= 0 ? snprintf(line, sizeof line, "%llu %.6f %d\n", swaps, now, objects)
                         : snprintf(line, sizeof line, "%llu %.6f\n", swaps, now);
    int ok = n > 0 && write(fd, line, (size_t)n) == n;
    close(fd);
    if (ok)
        rename(tmp, path);
}

static void save_frame(const char* request)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    char path[4096], tmp[4200];
    if (width <= 0 || height <= 0 || snprintf(path, sizeof path, "%s.ppm", request) >= (int)sizeof path ||
        snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp)
        return;
    unsigned char* pixels = malloc((size_t)width * height * 3);
    if (!pixels)
        return;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    FILE* out = fopen(tmp, "wb");
    if (out) {
        int ok = fprintf(out, "P6\n%d %d\n255\n", width, height) > 0;
        for (int y = height - 1; y >= 0 && ok; --y)
            ok = fwrite(pixels + (size_t)y * width * 3, 1, (size_t)width * 3, out) == (size_t)width * 3;
        ok = fclose(out) == 0 && ok;
        if (ok)
            rename(tmp, path);
    }
    free(pixels);
    unlink(request);
}

/* The number in the gate file: -1 when there is no file, 0 (hold) while its
 * number cannot be read (a test writing it in place). */
static long long gate_limit(const char* path)
{
    FILE* in = fopen(path, "r");
    if (!in)
        return -1;
    long long limit = 0;
    if (fscanf(in, "%lld", &limit) != 1 || limit < 0)
        limit = 0;
    fclose(in);
    return limit;
}

/* Writes the count to "<gate>.held" while the game waits at the gate, so a test
 * knows the frame it holds; the file goes when the game moves on. */
static void wait_at_gate(void)
{
    const char* path = getenv("KELVARINE_SWAP_GATE");
    if (!path || !*path)
        return;
    char held[4096], tmp[4200];
    if (snprintf(held, sizeof held, "%s.held", path) >= (int)sizeof held ||
        snprintf(tmp, sizeof tmp, "%s.tmp", held) >= (int)sizeof tmp)
        return;
    int waiting = 0;
    for (;;) {
        const long long limit = gate_limit(path);
        if (limit < 0 || (unsigned long long)limit > swaps)
            break;
        if (!waiting) {
            FILE* out = fopen(tmp, "w");
            if (out) {
                int ok = fprintf(out, "%llu\n", swaps) > 0;
                ok = fclose(out) == 0 && ok;
                if (ok)
                    rename(tmp, held);
            }
            waiting = 1;
        }
        usleep(1000);
    }
    if (waiting)
        unlink(held);
}

void glXSwapBuffers(Display* dpy, GLXDrawable drawable)
{
    const char* request = getenv("KELVARINE_FRAME_REQUEST");
    if (request && *request && access(request, F_OK) == 0)
        save_frame(request);
    static void (*real)(Display*, GLXDrawable);
    if (!real)
        real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (real)
        real(dpy, drawable);
    ++swaps;
    const char* exit_now = getenv("KELVARINE_EXIT_AT_FIRST_SWAP");
    if (exit_now && *exit_now) {
        XSync(dpy, False);
        const double now = now_seconds();
        int objects = 0;
        dl_iterate_phdr(count_object, &objects);
        report(now, objects);
        _exit(0);
    }
    double now = now_seconds();
    if (last_report < 0 || now - last_report >= 0.1) {
        last_report = now;
        report(now, -1);
    }
    wait_at_gate();
}
