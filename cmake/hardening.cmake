# The hardening Debian builds its packages with: checked string and memory calls in optimised
# builds, a stack protector, and a program whose relocations are resolved and then made read-only
# before it runs. The browser build has no use for them.
if(NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fstack-protector-strong)
  if(NOT VEXOR_SANITIZE)
    # The sanitizers check the same calls their own way.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
