# A program whose every count under cachegrind is known by hand, for bench.Counted:
# it writes one byte into each of 576 lines of 64 bytes, reads the first 64 of them
# again, then reads 32 lines it has not touched, and exits. No C library, no start-up
# code, no stack: valgrind starts it at _start, and each instruction below is counted.
#
# Instructions (Ir): 2 to start the writes, 4 a line written (576), 2 to start the
# rereads, 4 a line reread (64), 2 to start the fresh reads, 4 a line read (32), and
# 3 to exit: 2 + 2304 + 2 + 256 + 2 + 128 + 3 = 2697.
#
# Data misses, with the caches bench/instructions.py fixes: D1 32 KiB, 8-way, lines of
# 64 bytes (64 sets, 512 lines), last level 8 MiB, 16-way. Each of the 576 writes is a
# line's first touch: it misses D1 and the last level (D1mw = DLmw = 576). The 576
# lines fall 9 to each of the 64 sets, so the ninth line of a set evicts the first,
# least recently used: the first 64 lines, reread, miss D1 (64) and hit the last
# level, which holds all 608. The 32 fresh lines miss both (32). So D1mr = 64 + 32 =
# 96 and DLmr = 32: D1 misses 96 + 576 = 672, LL misses 32 + 576 = 608.
#
# known: instructions 2697, D1 misses 672, LL misses 608

        .globl  _start
        .text
_start:
        lea     lines(%rip), %rdi
        mov     $576, %ecx
1:      movb    $1, (%rdi)
        add     $64, %rdi
        dec     %ecx
        jnz     1b
        lea     lines(%rip), %rdi
        mov     $64, %ecx
2:      movzbl  (%rdi), %eax
        add     $64, %rdi
        dec     %ecx
        jnz     2b
        lea     lines+576*64(%rip), %rdi
        mov     $32, %ecx
3:      movzbl  (%rdi), %eax
        add     $64, %rdi
        dec     %ecx
        jnz     3b
        mov     $60, %eax               # exit(0)
        xor     %edi, %edi
        syscall

        .bss
        .balign 64
lines:  .zero   608 * 64
