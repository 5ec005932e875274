# Precompiled headers: Qt's headers are most of what every file compiles.
# Three sets, each compiled once in a small host library and reused by every
# target of its kind (qm_apply_precompiled_headers, called after all folders
# are added, so a new subsystem gets them without a line of its own).

set(QM_PCH_CORE
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject>
  <QString> <QStringList> <QTimer> <QVector>
  <algorithm> <atomic> <cmath> <functional> <memory> <mutex> <optional>
  <string> <vector>)
set(QM_PCH_WIDGETS ${QM_PCH_CORE}
  <QImage> <QPainter> <QPixmap> <QColor> <QFont> <QWidget> <QLabel>
  <QPushButton> <QComboBox> <QLineEdit> <QCheckBox> <QLayout> <QMainWindow>
  <QMenu> <QMenuBar> <QAction> <QTableWidget> <QTreeWidget> <QHeaderView>
  <QApplication>)
set(QM_PCH_TESTS ${QM_PCH_WIDGETS} <gtest/gtest.h>)

set(QM_PCH_STUB ${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp)

add_library(qm_pch_core STATIC ${QM_PCH_STUB})
target_link_libraries(qm_pch_core PRIVATE Qt6::Core)
target_precompile_headers(qm_pch_core PRIVATE ${QM_PCH_CORE})

add_library(qm_pch_widgets STATIC ${QM_PCH_STUB})
target_link_libraries(qm_pch_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(qm_pch_widgets PRIVATE ${QM_PCH_WIDGETS})

add_library(qm_pch_tests STATIC ${QM_PCH_STUB})
target_link_libraries(qm_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
target_precompile_headers(qm_pch_tests PRIVATE ${QM_PCH_TESTS})

function(qm_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qm_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qm_apply_precompiled_headers)
  qm_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    if(t MATCHES "^qm_pch_")
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    get_target_property(kind ${t} QM_KIND)
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(options ${t} COMPILE_OPTIONS)
    # A target with flags of its own (sanitizers, math flags) cannot use a
    # header compiled without them.
    if(options)
      continue()
    endif()
    if(kind STREQUAL "test")
      set(host qm_pch_tests)
    elseif(NOT type STREQUAL "STATIC_LIBRARY" OR NOT "${links}" MATCHES "Qt6::|qm_")
      continue()
    elseif(t MATCHES "_ui$|^qm_app$|^qm_platform$|^qm_testmain" OR "${links}" MATCHES "Qt6::Widgets")
      set(host qm_pch_widgets)
    else()
      set(host qm_pch_core)
    endif()
    target_precompile_headers(${t} REUSE_FROM ${host})
  endforeach()
endfunction()
