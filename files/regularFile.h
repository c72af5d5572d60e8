#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A resource file read whole into memory, or the reason it was not. Only a
// regular file is read: it is opened without waiting, so that a FIFO cannot
// hold up the game, and its kind is checked before any byte is read, since a
// device may never end. Plain C++ so that the rules can read the word list
// with it too. The bytes are owned here and left uninitialised beyond what
// the file filled.
class RegularFile {
public:
    enum class Refusal { none, system_error, not_regular, too_large };

    // The bytes that the word bank keeps as its text.
    using Bytes = std::unique_ptr<char[]>;
    // Room for `size` bytes, left uninitialised; throws std::bad_alloc.
    static Bytes allocate(std::size_t size);

    // Reads no more than most_bytes + 1 bytes, also of a file that grows or
    // whose size says less than it holds.
    static RegularFile read(const std::string& path, std::size_t most_bytes);
    // Opens and checks the file as read() does, for a reader that takes it in
    // pieces of its own: when refusal() is none, descriptor() reads it, at
    // its start, until this object goes.
    static RegularFile open(const std::string& path);
    int descriptor() const { return file.value; }
    // The size that the opened file's status gives, which a file that grows
    // or lies about itself need not keep to.
    std::size_t statedSize() const { return stated; }
    // What read() says of a file over most_bytes.
    static RegularFile tooLarge(std::size_t most_bytes);

    Refusal refusal() const { return refused; }
    // Why the file was refused, in the players' Portuguese, to follow a
    // colon: "o arquivo não existe", "não é um arquivo comum", "tem mais de
    // 1.024 bytes".
    std::string reason() const;
    // What a failed system call's error number means, worded as reason().
    static std::string systemReason(int error_number);
    std::string_view bytes() const { return {buffer.get(), filled}; }
    // Hands the bytes over, bytes().size() of them and room for at least one
    // more, such as a terminator; bytes() is empty after.
    Bytes release();

private:
    // Closes the file when its owner goes.
    struct Descriptor {
        int value = -1;
        Descriptor() = default;
        explicit Descriptor(int opened)
            : value(opened)
        {
        }
        Descriptor(Descriptor&& other) noexcept
            : value(std::exchange(other.value, -1))
        {
        }
        Descriptor& operator=(Descriptor&& other) noexcept;
        ~Descriptor();
    };

    RegularFile(Refusal refusal, int error_number, std::size_t bound);
    RegularFile(Bytes bytes, std::size_t size);
    RegularFile(Descriptor opened, std::size_t stated_size);

    Descriptor file;        // of open()
    std::size_t stated = 0; // the size that the opened file's status gives

    Bytes buffer;
    std::size_t filled = 0;
    Refusal refused = Refusal::none;
    int error_number = 0; // of a system_error
    std::size_t most_bytes = 0; // of a too_large
};
