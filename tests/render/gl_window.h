// One X server and one GL window for a whole GL test program, set up as the game sets up its own window.
#pragma once

#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "shell/frame.h"
#include "world/player.h"
#include "world/sphere.h"
#include "world/window.h"

class GlWindow : public ::testing::Environment {
  public:
    // `program` is argv[0] for glutInit, `title` the window's; the images are read from `assetDir`.
    GlWindow(std::string program, std::string title, std::string assetDir)
        : program_(std::move(program)), title_(std::move(title)), assetDir_(std::move(assetDir))
    {
    }
    void SetUp() override
    {
        x_ = e2e::XServer::xvfb();
        ASSERT_TRUE(x_) << "Xvfb did not start";
        ASSERT_EQ(chdir(assetDir_.c_str()), 0);
        std::string display = x_->display();
        std::vector<char*> argv = {program_.data(), const_cast<char*>("-display"), display.data(), nullptr};
        int argc = 3;
        glutInit(&argc, argv.data());
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH | GLUT_RGBA);
        glutInitWindowSize(kWindowWidth, kWindowHeight);
        window = glutCreateWindow(title_.c_str());
        InitGL();
    }
    void TearDown() override
    {
        glutDestroyWindow(window);
        glutExit();  // closes the X connection before its server goes away
        x_.reset();
    }

  private:
    std::string program_, title_, assetDir_;
    std::unique_ptr<e2e::XServer> x_;
};

// The player at the start view, unlit, the sphere at a known height going up, and the
// modelview matrix current: what each GL test draws from.
inline void startView()
{
    xpos = 0.0f;
    zpos = 3.0f;
    yrot = heading = 0.0f;
    x_angle = 0;
    lights_on = 0;
    sphere_height = 0.1f;
    sphere_direct = 1;
    glMatrixMode(GL_MODELVIEW);
}
