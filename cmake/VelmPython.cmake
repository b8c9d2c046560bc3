# The Python module velm (src/python) is built for Debian's /usr/bin/python3
# with Debian's pybind11 (pybind11-dev, python3-pybind11, python3-numpy),
# and skipped with a message when either is missing. It links the program's
# libraries into a shared object, so that where it is built they are
# compiled position-independent (-fPIC; without semantic interposition, so
# that calls inside a library are inlined as in the program).
set(VELM_PYTHON_FOUND OFF)
if(NOT Python_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module velm is built for")
endif()
find_package(Python 3 COMPONENTS Interpreter Development.Module)
if(Python_FOUND)
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 CONFIG QUIET)
endif()
if(NOT Python_FOUND OR NOT pybind11_FOUND)
  message(STATUS "The Python module velm is not built: it needs pybind11 (pybind11-dev, python3-pybind11) and Python's headers")
  return()
endif()
set(VELM_PYTHON_FOUND ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fno-semantic-interposition)
# Where cmake --install puts the package: that Python's module directory
# below the prefix (lib/python3.11/dist-packages under /usr/local is on
# Debian's path).
execute_process(
  COMMAND ${Python_EXECUTABLE} -c "import sys; print(f'lib/python{sys.version_info[0]}.{sys.version_info[1]}/dist-packages')"
  OUTPUT_VARIABLE VELM_PYTHON_DEFAULT_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
set(VELM_PYTHON_INSTALL_DIR ${VELM_PYTHON_DEFAULT_DIR} CACHE STRING
    "Where cmake --install puts the Python package velm, below the prefix")
