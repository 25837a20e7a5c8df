// Saves one file over and over through atomic_write, each save a whole numbered generation,
// and checks such a file; tools/crash_safety.sh kills the writer and runs the check.
//
//   qj_crash_writer write TARGET SIZE COUNT   COUNT generations after the file's own (0: forever)
//   qj_crash_writer direct TARGET SIZE COUNT  the same, written in place (the control: it tears)
//   qj_crash_writer check TARGET              prints the generation; fails on a torn file
//   qj_crash_writer autosave FOLDER SIZE      autosave pairs, each generation's bytes with the kind
//                                             "g<generation>", until killed
//   qj_crash_writer autosave-direct FOLDER SIZE  the same, bytes then meta (the control)
//   qj_crash_writer autosave-check FOLDER [STEP]  prints the pair's generation ("none" without
//                                             one); fails when the bytes and the meta disagree.
//                                             With STEP the read kills itself at its file step
//                                             STEP (counted from 0) when it gets that far
//   qj_crash_writer autosave-step FOLDER SIZE STEP  writes the pair's next generation and kills
//                                             itself with SIGKILL at file step STEP of the write;
//                                             ends with 0 when the write has fewer steps
#include <csignal>
#include <cstdint>
#include <cstring>
#include <expected>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>

#include "src/commands/atomic_write.hpp"
#include "src/commands/autosave.hpp"
#include "src/commands/file_io.hpp"

namespace {

constexpr char kMagic[8] = {'Q', 'J', 'C', 'R', 'A', 'S', 'H', '1'};
constexpr std::size_t kHeaderSize = 32;
constexpr std::uint64_t kCheckMask = 0x5A5A5A5A5A5A5A5AULL;

// Header: magic, generation, total size, generation ^ mask (all little-endian), then every
// body byte is the generation modulo 251, so two generations never share a body byte.
void put_u64(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get_u64(const std::vector<std::uint8_t>& in, std::size_t at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(in[at + i]) << (8 * i);
  return value;
}

std::uint8_t body_byte(std::uint64_t generation) {
  return static_cast<std::uint8_t>(generation % 251);
}

std::vector<std::uint8_t> generation_content(std::uint64_t generation, std::size_t size) {
  std::vector<std::uint8_t> content(size, body_byte(generation));
  std::memcpy(content.data(), kMagic, sizeof kMagic);
  put_u64(content, 8, generation);
  put_u64(content, 16, size);
  put_u64(content, 24, generation ^ kCheckMask);
  return content;
}

// The generation of a whole, consistent file; the reason otherwise.
std::optional<std::uint64_t> check_content(const std::vector<std::uint8_t>& content,
                                           std::string& reason) {
  if (content.size() < kHeaderSize || std::memcmp(content.data(), kMagic, sizeof kMagic) != 0) {
    reason = "no header (" + std::to_string(content.size()) + " bytes)";
    return std::nullopt;
  }
  const std::uint64_t generation = get_u64(content, 8);
  if (get_u64(content, 24) != (generation ^ kCheckMask)) {
    reason = "header check mismatch";
    return std::nullopt;
  }
  if (get_u64(content, 16) != content.size()) {
    reason = "size " + std::to_string(content.size()) + " instead of " +
             std::to_string(get_u64(content, 16));
    return std::nullopt;
  }
  for (std::size_t i = kHeaderSize; i < content.size(); ++i) {
    if (content[i] != body_byte(generation)) {
      reason = "byte " + std::to_string(i) + " is not of generation " + std::to_string(generation);
      return std::nullopt;
    }
  }
  return generation;
}

// Truncates and rewrites the target itself, as a save without a temporary sibling would.
std::expected<void, std::string> write_in_place(const std::string& target,
                                                const std::vector<std::uint8_t>& bytes) {
  const qj::FileHandle file(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666),
                            target);
  if (!file.is_open()) return std::unexpected(std::string("open failed"));
  return qj::write_all(file, bytes);
}

int write_generations(const std::string& target, std::size_t size, std::uint64_t count,
                      bool atomic) {
  std::uint64_t generation = 0;
  if (const auto current = qj::read_whole_file(target)) {
    std::string reason;
    if (const auto found = check_content(*current, reason)) generation = *found;
  }
  for (std::uint64_t written = 0; count == 0 || written < count; ++written) {
    ++generation;
    const std::vector<std::uint8_t> content = generation_content(generation, size);
    const auto saved =
        atomic ? qj::atomic_write(target, content, "bin.tmp") : write_in_place(target, content);
    if (!saved) {
      std::cerr << "generation " << generation << ": " << saved.error() << "\n";
      return 2;
    }
  }
  return 0;
}

int check_file(const std::string& target) {
  const auto content = qj::read_whole_file(target);
  if (!content) {
    std::cerr << target << ": " << content.error() << "\n";
    return 1;
  }
  std::string reason;
  const auto generation = check_content(*content, reason);
  if (!generation) {
    std::cerr << target << ": torn file: " << reason << "\n";
    return 1;
  }
  std::cout << *generation << "\n";
  return 0;
}

// The control: bytes replaced before the meta, with no step between (the pair can disagree).
std::expected<void, std::string> write_pair_naively(const std::string& folder,
                                                    const std::vector<std::uint8_t>& bytes,
                                                    const std::string& kind) {
  if (auto written = qj::atomic_write(folder + "/autosave.bin", bytes, "bin.tmp"); !written) {
    return written;
  }
  const auto meta =
      qj::serialize_autosave_meta({.kind = kind, .timestamp = 1, .check = std::nullopt});
  if (!meta) return std::unexpected(meta.error());
  return qj::atomic_write(folder + "/autosave.meta.json", qj::text_bytes(*meta), "json.tmp");
}

int write_autosaves(const std::string& folder, std::size_t size, bool naive) {
  for (std::uint64_t generation = 1;; ++generation) {
    const std::string kind = "g" + std::to_string(generation);
    const auto content = generation_content(generation, size);
    const auto saved = naive ? write_pair_naively(folder, content, kind)
                             : qj::write_autosave_files(folder, content, kind);
    if (!saved) {
      std::cerr << "autosave " << generation << ": " << saved.error() << "\n";
      return 2;
    }
  }
}

// Kills the process at the file layer's step `step` from now on, as a crash there would.
void kill_at_file_step(std::uint64_t step) {
  qj::set_file_fault_hook(
      [step, seen = std::uint64_t{0}](qj::FileStep, const std::filesystem::path&) mutable {
        if (seen++ == step) std::raise(SIGKILL);
        return std::error_code();
      });
}

int check_autosave(const std::string& folder, std::optional<std::uint64_t> kill_at) {
  if (kill_at) kill_at_file_step(*kill_at);
  const auto snapshot = qj::read_autosave_files(folder);
  qj::set_file_fault_hook({});
  if (!snapshot) {
    std::cout << "none\n";
    return 0;
  }
  std::string reason;
  const auto generation = check_content(snapshot->bytes, reason);
  if (!generation) {
    std::cerr << folder << ": torn autosave bytes: " << reason << "\n";
    return 1;
  }
  if (snapshot->kind != "g" + std::to_string(*generation)) {
    std::cerr << folder << ": bytes of generation " << *generation << " beside the meta of "
              << snapshot->kind << "\n";
    return 1;
  }
  std::cout << *generation << "\n";
  return 0;
}

// The generation after the pair's, written with a kill at file step `kill_at`.
int write_autosave_step(const std::string& folder, std::size_t size, std::uint64_t kill_at) {
  std::uint64_t generation = 1;
  if (const auto snapshot = qj::read_autosave_files(folder)) {
    std::string reason;
    if (const auto found = check_content(snapshot->bytes, reason)) generation = *found + 1;
  }
  const auto content = generation_content(generation, size);
  kill_at_file_step(kill_at);
  const auto saved = qj::write_autosave_files(folder, content, "g" + std::to_string(generation));
  qj::set_file_fault_hook({});
  if (!saved) {
    std::cerr << "autosave " << generation << ": " << saved.error() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && (args[0] == "write" || args[0] == "direct")) {
    return write_generations(args[1], std::stoull(args[2]), std::stoull(args[3]),
                             args[0] == "write");
  }
  if (args.size() == 2 && args[0] == "check") return check_file(args[1]);
  if (args.size() == 3 && (args[0] == "autosave" || args[0] == "autosave-direct")) {
    return write_autosaves(args[1], std::stoull(args[2]), args[0] == "autosave-direct");
  }
  if ((args.size() == 2 || args.size() == 3) && args[0] == "autosave-check") {
    return check_autosave(args[1],
                          args.size() == 3 ? std::optional(std::stoull(args[2])) : std::nullopt);
  }
  if (args.size() == 4 && args[0] == "autosave-step") {
    return write_autosave_step(args[1], std::stoull(args[2]), std::stoull(args[3]));
  }
  std::cerr
      << "usage: qj_crash_writer write|direct TARGET SIZE COUNT | check TARGET | autosave|"
         "autosave-direct FOLDER SIZE | autosave-check FOLDER [STEP] | autosave-step FOLDER SIZE "
         "STEP\n";
  return 64;
}
