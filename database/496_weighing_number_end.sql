/* The end of the weighing numbers. A weighing's number is an integer, the counter a
   64-bit sequence: a counter that has run past 2147483647 (restarted by hand, or after
   that many weighings) must still be read and restarted, so that a station can learn
   why it cannot weigh and set a number it can use. */

set term ^ ;

/* As before, with the counter's own width: NEXT_NBR is the number the next new
   weighing would take, which no weighing can carry when it is above 2147483647. */
create or alter procedure WEIGHT_NBR_SELECT_NEW (
  WITH_INSERT D_FLAG,
  NEW_NBR integer)
returns (NEXT_NBR bigint, LAST_NBR integer)
as
begin
  select coalesce(max(w.WEIGHT_NBR), 0) from WEIGHTING w into :LAST_NBR;
  if (WITH_INSERT = 1 and NEW_NBR >= LAST_NBR) then
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, NEW_NBR - gen_id(GEN_WEIGHT_NBR, 0)) + 1;
  else
    NEXT_NBR = gen_id(GEN_WEIGHT_NBR, 0) + 1;
end^

set term ; ^

commit;
