# Settings every target of ours shares: C++20 without compiler extensions and
# the warnings we keep at zero.
function(quorvane_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# An include folder that holds only `folder` of the sources, so that a target
# given it reaches that folder's headers as "folder/header.h" and no others.
function(quorvane_include_only folder out_var)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    set(${out_var} ${root} PARENT_SCOPE)
endfunction()
