target_sources(rubble_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/body_pair_dispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/box_collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cached_axis_algorithm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capsule_collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_first_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamics_world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixed_joint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_broadphase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/indexed_pair_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/near_box_algorithm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_bodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_colliders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_joints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_sync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_physics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rigidbody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sphere_collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world_queries.cpp)
# Its keys live in an unnamed namespace that a batch would see from a header.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/shape_cache.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
