; A counted loop with a subroutine: adds COUNT, COUNT-1, ... 1 and leaves
; the sum in A and at SUM (10 gives 55).
;   zeb-cli build examples/loop.asm --listing loop.lst
;   zeb-cli check examples/loop.zeb --expect a=55 --expect b=0 --expect halted=1

COUNT   EQU 10

        ORG 100
start:  LXI SP,1024     ; the stack grows down from the top of memory
        MVI B,COUNT     ; B counts the rounds down
        MVI A,0         ; A keeps the sum
again:  CALL addb       ; A := A + B
        DCR B
        JNZ again       ; until B is 0
        STA sum
        HLT

; Adds B to A; changes only A and the flags.
addb:   ADD B
        RET

sum:    DS 1
