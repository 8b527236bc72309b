// The precompiled headers are built alongside this empty file (cmake/VelmarPrecompiledHeaders.cmake).
