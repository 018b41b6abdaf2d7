/* The weighing list: the weighings of a period, newest first, and the search over them.
   A Null date sets no limit. Deleted weighings are listed (the list shows them apart).
   The rows come in the order of a descending index on the creation date, so the first
   screen of a long period arrives without the whole period being read or sorted. */

create descending index IX_WEIGHTING_CREATION_DESC on WEIGHTING (CREATION_DATE);

set term ^ ;

create procedure WEIGHTING_SELECT_LIST (DATE_START D_TIMESTAMP, DATE_STOP D_TIMESTAMP)
returns (
  ID D_ID, NAME D_TEXT50, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  WEIGHT_NBR varchar(20), ID_SCALE D_ID, ID_WEIGHTING_TYPE D_ID, IS_DELETED D_FLAG, IS_MODIFIED D_FLAG,
  VALUE_NET D_DOUBLE, VALUE_GROSS D_DOUBLE, VALUE_TARE D_DOUBLE, VALUE_REAL D_DOUBLE, ID_UNIT D_ID,
  ALIBI_NBR integer, IS_HAND_TARE D_FLAG, ID_WEIGHTING_SERIES D_ID, SERIES_NAME D_TEXT100)
as
declare variable DS D_TIMESTAMP;
declare variable DE D_TIMESTAMP;
begin
  /* Limits as values (not "or is null"), so that the range uses the index. */
  DS = coalesce(DATE_START, timestamp '0001-01-01 00:00:00');
  DE = coalesce(DATE_STOP, timestamp '9999-12-31 23:59:59.9999');
  for select w.ID, cast(w.WEIGHT_NBR as varchar(20)), w.CREATION_DATE, w.ID_AUTHOR, w.EDIT_DATE, w.ID_EDITOR,
             w.ID_SCALE, w.ID_WEIGHTING_TYPE, w.IS_DELETED, w.IS_MODIFIED, w.VALUE_NET, w.VALUE_GROSS,
             w.VALUE_TARE, w.VALUE_REAL, w.ID_UNIT, w.ALIBI_NBR, w.IS_HAND_TARE, w.ID_WEIGHTING_SERIES
      from WEIGHTING w
      where w.CREATION_DATE between :DS and :DE
      order by w.CREATION_DATE desc
      into :ID, :WEIGHT_NBR, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_SCALE, :ID_WEIGHTING_TYPE,
           :IS_DELETED, :IS_MODIFIED, :VALUE_NET, :VALUE_GROSS, :VALUE_TARE, :VALUE_REAL, :ID_UNIT, :ALIBI_NBR,
           :IS_HAND_TARE, :ID_WEIGHTING_SERIES
  do
  begin
    NAME = WEIGHT_NBR;
    SERIES_NAME = null;
    if (ID_WEIGHTING_SERIES is not null) then
      select s.NAME from WEIGHTING_SERIES s where s.ID = :ID_WEIGHTING_SERIES into :SERIES_NAME;
    suspend;
  end
end^

/* The weighings of a period (Null: no limit) whose number is WEIGHTING_NUMBER (empty:
   any) and in which SEARCH_TEXT occurs, ignoring case (empty: any): in the number, the
   series name, a text value, or the name of a dictionary item or element chosen as a
   value. */
create procedure WEIGHTING_SEARCH_LIST (
  DATE_START D_TIMESTAMP, DATE_STOP D_TIMESTAMP, SEARCH_TEXT D_TEXT100, WEIGHTING_NUMBER D_TEXT100)
returns (
  ID D_ID, NAME D_TEXT50, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  WEIGHT_NBR varchar(20), ID_SCALE D_ID, ID_WEIGHTING_TYPE D_ID, IS_DELETED D_FLAG, IS_MODIFIED D_FLAG,
  VALUE_NET D_DOUBLE, VALUE_GROSS D_DOUBLE, VALUE_TARE D_DOUBLE, VALUE_REAL D_DOUBLE, ID_UNIT D_ID,
  ALIBI_NBR integer, IS_HAND_TARE D_FLAG, ID_WEIGHTING_SERIES D_ID, SERIES_NAME D_TEXT100)
as
declare variable DS D_TIMESTAMP;
declare variable DE D_TIMESTAMP;
declare variable TXT varchar(102);
declare variable NBR varchar(100);
begin
  DS = coalesce(DATE_START, timestamp '0001-01-01 00:00:00');
  DE = coalesce(DATE_STOP, timestamp '9999-12-31 23:59:59.9999');
  TXT = upper(trim(coalesce(SEARCH_TEXT, '')));
  NBR = trim(coalesce(WEIGHTING_NUMBER, ''));
  for select w.ID, cast(w.WEIGHT_NBR as varchar(20)), w.CREATION_DATE, w.ID_AUTHOR, w.EDIT_DATE, w.ID_EDITOR,
             w.ID_SCALE, w.ID_WEIGHTING_TYPE, w.IS_DELETED, w.IS_MODIFIED, w.VALUE_NET, w.VALUE_GROSS,
             w.VALUE_TARE, w.VALUE_REAL, w.ID_UNIT, w.ALIBI_NBR, w.IS_HAND_TARE, w.ID_WEIGHTING_SERIES, s.NAME
      from WEIGHTING w
      left join WEIGHTING_SERIES s on s.ID = w.ID_WEIGHTING_SERIES
      where w.CREATION_DATE between :DS and :DE
        and (:NBR = '' or cast(w.WEIGHT_NBR as varchar(20)) = :NBR)
        and (:TXT = ''
             or cast(w.WEIGHT_NBR as varchar(20)) containing :TXT
             or upper(s.NAME) containing :TXT
             or exists (select 1 from WEIGHT_ATTR_VALUE v
                        left join DICTIONARY_ITEM di on di.ID = v.VALUE_ID_DICT_ITEM
                        left join ELEMENT el on el.ID = v.VALUE_ID_ELEMENT
                        where v.ID_WEIGHTING = w.ID and v.IS_DELETED = 0
                          and (upper(v.VALUE_TEXT_100) containing :TXT
                               or upper(v.VALUE_TEXT_500) containing :TXT
                               or upper(di.NAME) containing :TXT
                               or upper(el.NAME) containing :TXT)))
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

/* Whether a user may delete a weighing: the user's highest level on right 43
   (weighings) over the groups the user belongs to, a group without a stored level
   counting 10 for group 1 and 7 for the others; user 1 always. Level 10 deletes every
   weighing, level 9 only the user's own and those without an author. */
create procedure WEIGHTING_DELETE_ALLOWED (ID_WEIGHTING D_ID, ID_USER D_ID)
returns (ALLOWED D_FLAG)
as
declare variable LEVEL_MAX integer;
declare variable AUTHOR D_ID;
begin
  ALLOWED = 0;
  if (ID_USER = 1) then
  begin
    ALLOWED = 1;
    suspend;
    exit;
  end
  select max(coalesce(r.ID_STATUS, iif(g.ID_GROUP = 1, 10, 7)))
  from ACCESS_GR_USER g
  left join ACCESS_GR_RIGHT r on r.ID_GROUP = g.ID_GROUP and r.ID_RIGHT = 43
  where g.ID_USER = :ID_USER
  into :LEVEL_MAX;
  select w.ID_AUTHOR from WEIGHTING w where w.ID = :ID_WEIGHTING into :AUTHOR;
  if (coalesce(LEVEL_MAX, 7) >= 10) then
    ALLOWED = 1;
  else if (LEVEL_MAX = 9 and (coalesce(AUTHOR, 0) <= 0 or AUTHOR = ID_USER)) then
    ALLOWED = 1;
  suspend;
end^

/* As before, and a delete the user has no right to is refused with STATUS -1. */
create or alter procedure WEIGHTING_INSERT_UPDATE (
  ID D_ID, ACTION_TYPE integer, IS_DELETED D_FLAG, ID_SCALE D_ID, ID_WEIGHTING_TYPE D_ID, ID_USER D_ID,
  ID_TEXT_SERIES D_TEXT100, VALUE_REAL D_DOUBLE, VALUE_TARE D_DOUBLE, VALUE_GROSS D_DOUBLE,
  VALUE_NET D_DOUBLE, ALIBI_NBR integer, IS_HAND_TARE D_FLAG, ID_UNIT D_ID, SERIES_NBR integer,
  FORMAT_NUM D_TEXT50)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable ID_SERIES D_ID;
declare variable NBR integer;
declare variable NOW D_TIMESTAMP;
begin
  NEW_ID = ID;
  STATUS = 0;
  NOW = current_timestamp;
  if (coalesce(ID, 0) > 0 and not exists (select 1 from WEIGHTING w where w.ID = :ID)) then
    exit;
  if (coalesce(IS_DELETED, 0) = 1) then
  begin
    if (coalesce(ID, 0) > 0 and (select ALLOWED from WEIGHTING_DELETE_ALLOWED(:ID, :ID_USER)) = 0) then
    begin
      STATUS = -1;
      exit;
    end
    if (coalesce(ID, 0) > 0) then
      update WEIGHTING set IS_DELETED = 1, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER, IS_MODIFIED = 1
      where ID = :ID;
    STATUS = 2;
    exit;
  end
  ID_SERIES = null;
  if (trim(coalesce(ID_TEXT_SERIES, '')) <> '') then
  begin
    select first 1 s.ID from WEIGHTING_SERIES s
    where s.IS_DELETED = 0 and upper(s.NAME) = upper(trim(:ID_TEXT_SERIES))
    into :ID_SERIES;
    if (ID_SERIES is null) then
    begin
      ID_SERIES = next value for GEN_WEIGHTING_SERIES;
      insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, NBR, FORMAT_NUM, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:ID_SERIES, trim(:ID_TEXT_SERIES), 1, :SERIES_NBR, :FORMAT_NUM, 0, :NOW, :ID_USER);
    end
  end
  if (coalesce(ID, 0) = 0) then
  begin
    NEW_ID = next value for GEN_WEIGHTING;
    NBR = next value for GEN_WEIGHT_NBR;
    insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, ACTION_TYPE,
      VALUE_REAL, VALUE_TARE, VALUE_GROSS, VALUE_NET, ALIBI_NBR, IS_HAND_TARE, ID_UNIT, IS_MODIFIED,
      IS_DELETED, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR)
    values (:NEW_ID, :NBR, :ID_SCALE, :ID_WEIGHTING_TYPE, :ID_SERIES, coalesce(:ACTION_TYPE, 0),
      coalesce(:VALUE_REAL, 0), coalesce(:VALUE_TARE, 0), coalesce(:VALUE_GROSS, 0), coalesce(:VALUE_NET, 0),
      coalesce(:ALIBI_NBR, 0), coalesce(:IS_HAND_TARE, 0), :ID_UNIT, 0, 0, :NOW, :ID_USER, :NOW, :ID_USER);
    /* The values written in this transaction belong to the new weighing: they are no change. */
    rdb$set_context('USER_TRANSACTION', 'TARVALO_NEW_WEIGHTING', :NEW_ID);
    STATUS = 1;
    exit;
  end
  if (coalesce(ACTION_TYPE, 0) = 2) then
    update WEIGHTING set ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES = :ID_SERIES,
      VALUE_REAL = coalesce(:VALUE_REAL, 0), VALUE_TARE = coalesce(:VALUE_TARE, 0),
      VALUE_GROSS = coalesce(:VALUE_GROSS, 0), VALUE_NET = coalesce(:VALUE_NET, 0),
      ALIBI_NBR = coalesce(:ALIBI_NBR, 0), IS_HAND_TARE = coalesce(:IS_HAND_TARE, 0),
      ACTION_TYPE = 2, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER
    where ID = :ID;
  else
    update WEIGHTING w set w.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE, w.ID_WEIGHTING_SERIES = :ID_SERIES,
      w.EDIT_DATE = :NOW, w.ID_EDITOR = :ID_USER,
      w.IS_MODIFIED = iif(w.ID_WEIGHTING_TYPE is distinct from :ID_WEIGHTING_TYPE
                          or w.ID_WEIGHTING_SERIES is distinct from :ID_SERIES, 1, w.IS_MODIFIED)
    where w.ID = :ID;
  STATUS = 2;
end^

set term ; ^

commit;
