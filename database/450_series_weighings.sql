/* The reads of a ticket: one weighing through the weighing list's procedure, and the
   weighings of one series. */

set term ^ ;

/* The weighings of a period (Null: no limit), newest first; NAME is the weighing's
   number. The limits are compared as values so that the range can use the index. */
create or alter procedure WEIGHTING_SELECT_LIST (DATE_START D_TIMESTAMP, DATE_STOP D_TIMESTAMP)
returns (
  ID D_ID, NAME varchar(20), CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  WEIGHT_NBR varchar(20), ID_SCALE D_ID, ID_WEIGHTING_TYPE D_ID, IS_DELETED D_FLAG, IS_MODIFIED D_FLAG,
  VALUE_NET D_DOUBLE, VALUE_GROSS D_DOUBLE, VALUE_TARE D_DOUBLE, VALUE_REAL D_DOUBLE, ID_UNIT D_ID,
  ALIBI_NBR integer, IS_HAND_TARE D_FLAG, ID_WEIGHTING_SERIES D_ID, SERIES_NAME D_TEXT100)
as
declare variable FIRST_AT D_TIMESTAMP;
declare variable LAST_AT D_TIMESTAMP;
begin
  FIRST_AT = coalesce(DATE_START, timestamp '0001-01-01 00:00:00');
  LAST_AT = coalesce(DATE_STOP, timestamp '9999-12-31 23:59:59');
  for select w.ID, cast(w.WEIGHT_NBR as varchar(20)), w.CREATION_DATE, w.ID_AUTHOR, w.EDIT_DATE, w.ID_EDITOR,
             w.ID_SCALE, w.ID_WEIGHTING_TYPE, w.IS_DELETED, w.IS_MODIFIED, w.VALUE_NET, w.VALUE_GROSS,
             w.VALUE_TARE, w.VALUE_REAL, w.ID_UNIT, w.ALIBI_NBR, w.IS_HAND_TARE, w.ID_WEIGHTING_SERIES, r.NAME
      from WEIGHTING w
      left join WEIGHTING_SERIES r on r.ID = w.ID_WEIGHTING_SERIES
      where w.CREATION_DATE >= :FIRST_AT and w.CREATION_DATE <= :LAST_AT
      order by w.CREATION_DATE desc
      into :ID, :WEIGHT_NBR, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_SCALE, :ID_WEIGHTING_TYPE,
           :IS_DELETED, :IS_MODIFIED, :VALUE_NET, :VALUE_GROSS, :VALUE_TARE, :VALUE_REAL, :ID_UNIT, :ALIBI_NBR,
           :IS_HAND_TARE, :ID_WEIGHTING_SERIES, :SERIES_NAME
  do
  begin
    NAME = WEIGHT_NBR;
    suspend;
  end
end^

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
