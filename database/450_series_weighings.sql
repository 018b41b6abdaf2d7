/* The reads of a series ticket: the weighings of one series. (One weighing is read
   through the weighing list's procedure.) */

set term ^ ;

/* The weighings of one series for its ticket and its window: the series of a weighing
   (ID_WEIGHTING above 0) or a series by its id (ID_SERIES_IN), oldest first. Deleted
   weighings are left out, so that a series ticket's totals are those of its kept rows. */
create or alter procedure WEIGHTING_SELECT_FOR_SERIES (ID_WEIGHTING D_ID, ID_SERIES_IN D_ID)
returns (
  ID D_ID, NAME D_TEXT100, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  VALUE_GROSS D_DOUBLE, VALUE_TARE D_DOUBLE, VALUE_NET D_DOUBLE, WEIGHING_NBR varchar(20))
as
declare variable SERIES D_ID;
begin
  SERIES = null;
  if (coalesce(:ID_WEIGHTING, 0) > 0) then
    select w.ID_WEIGHTING_SERIES from WEIGHTING w where w.ID = :ID_WEIGHTING into :SERIES;
  else
    SERIES = nullif(:ID_SERIES_IN, 0);
  if (SERIES is null) then
    exit;
  for select w.ID, r.NAME, w.CREATION_DATE, w.ID_AUTHOR, w.EDIT_DATE, w.ID_EDITOR,
             w.VALUE_GROSS, w.VALUE_TARE, w.VALUE_NET, cast(w.WEIGHT_NBR as varchar(20))
      from WEIGHTING w
      join WEIGHTING_SERIES r on r.ID = w.ID_WEIGHTING_SERIES
      where w.ID_WEIGHTING_SERIES = :SERIES and w.IS_DELETED = 0
      order by w.CREATION_DATE, w.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
           :VALUE_GROSS, :VALUE_TARE, :VALUE_NET, :WEIGHING_NBR
  do suspend;
end^
set term ; ^

commit;
