# Precompiled headers for the builds that exist only to run the tests under
# the sanitizers and the fuzzers (-DPALAVEX_PCH=ON; .ci/run turns it on for
# them). Most of the time of a test file goes into reading GoogleTest, Qt
# and the standard library again; precompiled once per program, they are
# read from one file instead. The ordinary build stays without them, so it
# still shows a file that forgets an include.
#
#   palavex_precompile_headers(<target> [QT] [WIDGETS] [TEST] [QTTEST])
#
# The standard library always; QT adds the Qt Core classes the program's code
# and tests use most, WIDGETS the Qt Widgets ones, TEST GoogleTest, QTTEST
# Qt's test helpers (for programs that link Qt6::Test). Only system headers: the project's own are read as they
# are, so a change to one rebuilds what includes it, no more.
option(PALAVEX_PCH "Precompile the standard, Qt and GoogleTest headers (test-only builds)" OFF)

set(PALAVEX_PCH_STANDARD
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <string>
  <string_view> <thread> <utility> <vector>)
set(PALAVEX_PCH_QT
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
  <QSettings> <QString> <QStringList> <QTemporaryDir> <QThreadPool> <QTimer> <QUrl>
  <QVariant>)
set(PALAVEX_PCH_WIDGETS
  <QApplication> <QCheckBox> <QComboBox> <QHBoxLayout> <QLabel> <QLineEdit>
  <QPushButton> <QRadioButton> <QVBoxLayout> <QWidget>)
set(PALAVEX_PCH_TEST <gtest/gtest.h>)
set(PALAVEX_PCH_QTTEST <QSignalSpy> <QTest>)

function(palavex_precompile_headers target)
  if(NOT PALAVEX_PCH)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;WIDGETS;TEST;QTTEST" "" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "palavex_precompile_headers: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(headers ${PALAVEX_PCH_STANDARD})
  if(arg_QT)
    list(APPEND headers ${PALAVEX_PCH_QT})
  endif()
  if(arg_WIDGETS)
    list(APPEND headers ${PALAVEX_PCH_WIDGETS})
  endif()
  if(arg_TEST)
    list(APPEND headers ${PALAVEX_PCH_TEST})
  endif()
  if(arg_QTTEST)
    list(APPEND headers ${PALAVEX_PCH_QTTEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
