x EQU y+1
y EQU z*2
z EQU 7
	MVI A,x
	LXI H,-(((x+y)*z)/3)%1000
	DB HIGH(-1), LOW (x), --5, +5
