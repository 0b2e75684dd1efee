// The OpenGL 3.3 core functions the viewer calls, declared once. They resolve through the system's GL dispatch
// library, which sends each call to the context current on this thread (an off-screen EGL one or a window's).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
