/* Copies a block of COUNT bytes from 2050H on to 2070H on, as written for a
   kit's cross-assembler: its cpu and hof lines are read and ignored, and
   the program returns to the kit's monitor with RST 1. The two blocks must
   not overlap.
     zeb-cli build --memory 64k examples/blockmove.asm
     zeb-cli check --memory 64k examples/blockmove.asm --mem 2050H=11H,22H,33H,44H,55H \
       --expect mem[2070H]=11H --expect mem[2074H]=55H */

        cpu "8085.tbl"
        hof "INT8"

COUNT   equ 5
FROM    equ 2050H
TO      equ 2070H

        org 2000H
start:  lxi h,FROM      // HL reads the block
        lxi d,TO        // DE writes its copy
        mvi c,COUNT     // C counts the bytes still to copy
copy:   mov a,m
        stax d
        inx h
        inx d
        dcr c
        jnz copy
        rst 1           // back to the monitor
        end start
